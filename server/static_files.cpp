#include "server/static_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "server/gzip_body.h"
#include "server/router.h"

const char* const kPlayContentSecurityPolicy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; "
    "img-src 'self' blob: data:; media-src 'self' blob: data:; style-src 'self'; font-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

namespace {

constexpr std::string_view kPlayPrefix = "/play/";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool Compressible(std::string_view name) {
  for (const char* end : {".html", ".js", ".wasm", ".data", ".css", ".json", ".svg", ".txt", ".ttf"}) {
    if (EndsWith(name, end)) return true;
  }
  return false;
}

// Only files up to this size are gzipped (their gzip is made from the whole
// file, read once a version); bigger ones are sent as they are.
constexpr uint64_t kMostGzipBytes = 16 << 20;

// An open file of the web root, read as the client takes it; closed when
// the last answer sending it is done.
class FileBody final : public StreamedBody {
 public:
  FileBody(int fd, uint64_t size) : fd(fd), size(size) {}
  ~FileBody() override { close(fd); }
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;

  uint64_t Size() const override { return size; }
  size_t Read(uint64_t offset, char* out, size_t count) const override {
    size_t done = 0;
    while (done < count) {
      const ssize_t got = pread(fd, out + done, count - done, off_t(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += size_t(got);
    }
    return done;
  }

 private:
  const int fd;
  const uint64_t size;
};

// Bytes kept once (a file's gzip) and sent to many clients.
class SharedBytes final : public StreamedBody {
 public:
  explicit SharedBytes(std::shared_ptr<const std::string> bytes) : bytes(std::move(bytes)) {}
  uint64_t Size() const override { return bytes->size(); }
  size_t Read(uint64_t offset, char* out, size_t count) const override {
    return bytes->copy(out, count, size_t(offset));
  }

 private:
  const std::shared_ptr<const std::string> bytes;
};

struct OpenedFile {
  std::shared_ptr<const FileBody> body;
  std::string etag;
};

// The file's real path must lie under the root's real path, so a symbolic
// link that leads out of the folder is refused like a missing file. Only a
// regular file is opened: a FIFO or a device could block the open or the
// reads, and a folder is no answer.
std::optional<OpenedFile> OpenUnderRoot(const std::string& root, const std::string& relativePath) {
  std::unique_ptr<char, decltype(&std::free)> realRoot(realpath(root.c_str(), nullptr), &std::free);
  if (!realRoot) return std::nullopt;
  const std::string full = root + "/" + relativePath;
  std::unique_ptr<char, decltype(&std::free)> real(realpath(full.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  const std::string rootPrefix = std::string(realRoot.get()) + "/";
  if (std::string_view(real.get()).substr(0, rootPrefix.size()) != rootPrefix) return std::nullopt;

  struct stat named;
  if (stat(real.get(), &named) != 0 || !S_ISREG(named.st_mode)) return std::nullopt;
  // The name may have been given to a FIFO since: O_NONBLOCK keeps the open
  // from waiting for a writer, and what was opened must be the file seen.
  const int fd = open(real.get(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != named.st_dev ||
      info.st_ino != named.st_ino) {
    close(fd);
    return std::nullopt;
  }
  OpenedFile file;
  file.body = std::make_shared<FileBody>(fd, uint64_t(info.st_size));
  char etag[64];
  std::snprintf(etag, sizeof etag, "\"%llx-%llx\"", static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(info.st_mtim.tv_nsec));
  file.etag = etag;
  return file;
}

// If-None-Match compares weakly, so "W/" before a listed tag still matches.
bool EtagListed(std::string_view ifNoneMatch, std::string_view etag) {
  return ifNoneMatch.find('*') != std::string_view::npos ||
         ifNoneMatch.find(etag) != std::string_view::npos;
}

// A file is sent gzipped only when that saves at least an eighth of its
// bytes: brinebash.data is mostly PNG and MP3 already compressed, and
// gzipping it would only cost both ends time. Nothing when it does not pay
// or the file cannot be read whole.
std::shared_ptr<const std::string> WorthwhileGzip(const FileBody& file) {
  std::string bytes(size_t(file.Size()), '\0');
  if (file.Read(0, bytes.data(), bytes.size()) != bytes.size()) return nullptr;
  auto gzip = std::make_shared<const std::string>(GzipCompress(bytes));
  if (gzip->size() > bytes.size() - bytes.size() / 8) return nullptr;
  return gzip;
}

// Each file's gzip (or that none is worth sending) as last served, so a
// large .wasm is compressed once a version rather than once a request.
// One file is compressed at a time, so that many first requests at once
// hold one file's bytes, not one each.
class GzipCache {
 public:
  // The kept gzip of this version of the file; nothing when none is kept
  // (not worth it, or not made yet).
  std::shared_ptr<const std::string> Kept(const std::string& path, const std::string& etag) {
    std::lock_guard lock(mutex);
    const auto it = entries.find(path);
    return it != entries.end() && it->second.first == etag ? it->second.second : nullptr;
  }

  std::shared_ptr<const std::string> Compressed(const std::string& path, const std::string& etag,
                                                const FileBody& file) {
    std::lock_guard one(compressing);
    {
      std::lock_guard lock(mutex);
      const auto it = entries.find(path);
      if (it != entries.end() && it->second.first == etag) return it->second.second;
    }
    std::shared_ptr<const std::string> gzip = WorthwhileGzip(file);
    std::lock_guard lock(mutex);
    entries[path] = {etag, gzip};
    return gzip;
  }

 private:
  std::mutex compressing;
  std::mutex mutex;
  std::map<std::string, std::pair<std::string, std::shared_ptr<const std::string>>> entries;
};

HttpResponse ServeFile(const std::string& root, const std::string& relativePath,
                       const HttpRequest& request, GzipCache& cache) {
  std::optional<OpenedFile> file = OpenUnderRoot(root, relativePath);
  if (!file) return TextResponse(404, "not found\n");
  HttpResponse answer;
  answer.contentType = ContentTypeOf(relativePath);
  // Every request checks the ETag, so that the page, its script and its
  // WebAssembly always come from the same build.
  answer.headers = {{"Cache-Control", "no-cache"},
                    {"ETag", file->etag},
                    {"Content-Security-Policy", kPlayContentSecurityPolicy},
                    {"X-Content-Type-Options", "nosniff"}};
  const bool compressible = Compressible(relativePath) && file->body->Size() <= kMostGzipBytes;
  if (Compressible(relativePath)) answer.headers.emplace_back("Vary", "Accept-Encoding");
  if (EtagListed(request.ifNoneMatch, file->etag)) {
    answer.status = 304;
    return answer;
  }
  // Nothing is read for a HEAD: it tells the gzip's length when one is kept
  // already, else the file's own.
  std::shared_ptr<const std::string> gzip;
  if (compressible && AcceptsGzip(request.acceptEncoding)) {
    gzip = request.method == "HEAD" ? cache.Kept(relativePath, file->etag)
                                    : cache.Compressed(relativePath, file->etag, *file->body);
  }
  if (gzip) {
    answer.stream = std::make_shared<SharedBytes>(std::move(gzip));
    answer.headers.emplace_back("Content-Encoding", "gzip");
  } else {
    answer.stream = std::move(file->body);
  }
  return answer;
}

}  // namespace

std::optional<std::string> RelativeFilePath(std::string_view path) {
  std::string decoded;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      if (i + 2 >= path.size()) return std::nullopt;
      const int high = HexDigit(path[i + 1]), low = HexDigit(path[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = char(high * 16 + low);
      // An encoded separator would let a name hide a folder step.
      if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
      i += 2;
    } else if (c == '\\' || c == '\0') {
      return std::nullopt;
    }
    decoded += c;
  }
  if (decoded.empty() || decoded.back() == '/') decoded += "index.html";
  size_t start = 0;
  while (start <= decoded.size()) {
    const size_t slash = decoded.find('/', start);
    const std::string_view segment =
        std::string_view(decoded).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty, "." and ".." segments, and hidden files such as .htaccess.
    if (segment.empty() || segment.front() == '.') return std::nullopt;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return decoded;
}

std::string ContentTypeOf(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},
      {".txt", "text/plain; charset=utf-8"},
      {".ttf", "font/ttf"},
  }};
  for (const auto& [end, type] : kTypes) {
    if (EndsWith(name, end)) return std::string(type);
  }
  return "application/octet-stream";
}

void AddPlayRoutes(Router& router, std::string webRoot) {
  router.Add("/play", Route{[](const HttpRequest&) {
               HttpResponse answer = TextResponse(301, "moved to /play/\n");
               answer.headers.emplace_back("Location", "/play/");
               return answer;
             }});
  auto cache = std::make_shared<GzipCache>();
  router.AddPrefix(std::string(kPlayPrefix),
                   Route{[root = std::move(webRoot), cache](const HttpRequest& request) {
                           const std::optional<std::string> relative =
                               RelativeFilePath(std::string_view(request.path).substr(kPlayPrefix.size()));
                           if (!relative) return TextResponse(404, "not found\n");
                           return ServeFile(root, *relative, request, *cache);
                         },
                         /*mayWait=*/true});
}
