// The browser build served at /play/ by the real brinebash-scored: types,
// policy, gzip, revalidation, and nothing from outside the web root.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "server/gzip_body.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"

namespace {

// Writes the bytes in binary mode, replacing any file already at the path.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A window-bits value of 15 + 16 makes zlib accept only a gzip wrapper; the output buffer is a
// fixed 1 MiB, and a single Z_FINISH call must reach the end of the stream.
std::string Gunzip(const std::string& bytes) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  std::string out(1 << 20, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = uInt(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  // Trims the buffer to the bytes actually inflated.
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

// The value of a header in an answer's head, or "" (names compared as sent).
std::string Header(const HttpAnswer& answer, const std::string& name) {
  // Searching for CRLF before the name matches only at the start of a header line, never inside a
  // value or the status line.
  const size_t at = answer.head.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  // Skips CRLF (2), the name and ": " (2): for "\r\nVary: gzip" found at offset 10, the value
  // starts at 10 + 4 + 4 = 18.
  const size_t start = at + name.size() + 4;
  return answer.head.substr(start, answer.head.find("\r\n", start) - start);
}

// Inside `outside`, a secret; inside the web root, the game's files, a
// hidden file and two symbolic links that lead out to the secret.
class PlayFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.File("web");
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/pictures").c_str(), 0755), 0);
    WriteFile(dir.File("secret.txt"), "the secret\n");
    WriteFile(root + "/index.html", page);
    WriteFile(root + "/brinebash.js", script);
    WriteFile(root + "/brinebash.wasm", wasm);
    WriteFile(root + "/pictures/sail.png", "\x89PNG not really");
    WriteFile(root + "/LiberationSans-Bold.ttf", "ttf not really");
    WriteFile(root + "/.hidden", "hidden\n");
    // link.txt points at the secret outside the root, and escape points at the whole temporary
    // folder, so following either link would leave the root.
    ASSERT_EQ(symlink(dir.File("secret.txt").c_str(), (root + "/link.txt").c_str()), 0);
    ASSERT_EQ(symlink(dir.path.c_str(), (root + "/escape").c_str()), 0);
    std::vector<std::string> args = ServeArgs(dir.path);
    args.insert(args.end(), {"--web-root", root});
    server = std::make_unique<ScoredProcess>(args);
    port = server->WaitUntilListening();
    // WaitUntilListening gives 0 when the server never listened, and the process output is printed
    // to show why.
    ASSERT_NE(port, 0) << server->Text();
  }

  // One request with extra header lines, on its own connection.
  HttpAnswer Get(const std::string& target, const std::string& headers = "") {
    RawConnection connection(port);
    EXPECT_TRUE(connection.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
                                "Connection: close\r\n\r\n"));
    std::vector<HttpAnswer> answers = SplitAnswers(connection.ReadUntilClosed(10000));
    // An empty answer when nothing could be parsed, so the caller's status checks fail instead of
    // reading past an empty vector.
    return answers.empty() ? HttpAnswer{} : answers.front();
  }

  TempDir dir;
  std::string root;
  std::unique_ptr<ScoredProcess> server;
  int port = 0;
  const std::string page = "<!doctype html><title>Brinebash</title>\n";
  // 4,001 bytes of repeated characters, which gzip shrinks easily.
  const std::string script = std::string(4000, ';') + "\n";
  // The explicit length 8 keeps the embedded NUL bytes that a plain C string would cut short;
  // 3,008 bytes in total.
  const std::string wasm = std::string("\0asm\1\0\0\0", 8) + std::string(3000, 'w');
};

TEST_F(PlayFiles, ServesEachFileWithItsTypeAndThePolicy) {
  struct Case {
    const char* target;
    const char* type;
    std::string body;
  };
  // "/play/" serves index.html, and "/play/index.html" serves the same bytes.
  const std::vector<Case> cases = {
      {"/play/", "text/html; charset=utf-8", page},
      {"/play/index.html", "text/html; charset=utf-8", page},
      {"/play/brinebash.js", "text/javascript; charset=utf-8", script},
      {"/play/brinebash.wasm", "application/wasm", wasm},
      {"/play/pictures/sail.png", "image/png", "\x89PNG not really"},
      {"/play/LiberationSans-Bold.ttf", "font/ttf", "ttf not really"},
  };
  for (const Case& c : cases) {
    const HttpAnswer answer = Get(c.target);
    EXPECT_EQ(answer.status, 200) << c.target;
    EXPECT_EQ(Header(answer, "Content-Type"), c.type) << c.target;
    EXPECT_EQ(answer.body, c.body) << c.target;
    // The same policy on every type, including the one needed to run the WebAssembly module.
    EXPECT_EQ(Header(answer, "Content-Security-Policy"),
              "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; "
              "img-src 'self' blob: data:; media-src 'self' blob: data:; style-src 'self'; "
              "font-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
        << c.target;
    EXPECT_EQ(Header(answer, "X-Content-Type-Options"), "nosniff") << c.target;
    // "no-cache" with an ETag makes browsers revalidate each file on every load rather than reuse
    // a stale build.
    EXPECT_EQ(Header(answer, "Cache-Control"), "no-cache") << c.target;
    EXPECT_FALSE(Header(answer, "ETag").empty()) << c.target;
  }
  const HttpAnswer bare = Get("/play");
  EXPECT_EQ(bare.status, 301);
  EXPECT_EQ(Header(bare, "Location"), "/play/");
  // A HEAD request gets no body but the full length, 3,008, of the file.
  const HttpAnswer head = HttpGet(port, "/play/brinebash.wasm", "127.0.0.1", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(Header(head, "Content-Length"), std::to_string(wasm.size()));
  EXPECT_EQ(Get("/play/missing.js").status, 404);
  // A folder inside the root is not served as a file.
  EXPECT_EQ(Get("/play/pictures").status, 404);  // a folder is not a file
}

TEST_F(PlayFiles, NothingOutsideTheRootOrHidden) {
  // Dot segments in plain and percent-encoded form, encoded slashes and backslashes, links that
  // lead out, hidden names plain or encoded, an encoded NUL, broken escapes, an empty segment and
  // a "." segment all must get 404 and leak neither file's text.
  for (const char* target :
       {"/play/../secret.txt", "/play/pictures/../../secret.txt", "/play/%2e%2e/secret.txt",
        "/play/pictures%2f..%2f..%2fsecret.txt", "/play/..%5csecret.txt", "/play/link.txt",
        "/play/escape/secret.txt", "/play/.hidden", "/play/%2ehidden", "/play/index.html%00.js",
        "/play/%zz", "/play/index.html%", "/play//etc/passwd", "/play/./index.html"}) {
    const HttpAnswer answer = Get(target);
    EXPECT_EQ(answer.status, 404) << target;
    EXPECT_EQ(answer.body.find("secret"), std::string::npos) << target;
    EXPECT_EQ(answer.body.find("hidden"), std::string::npos) << target;
  }
  // Encoded letters that stay inside the root are fine.
  EXPECT_EQ(Get("/play/brinebash%2ejs").body, script);
}

TEST_F(PlayFiles, GzipWhenAcceptedAndRevalidationByEtag) {
  // br is listed first, but gzip is the coding expected in the answer.
  const HttpAnswer gzipped = Get("/play/brinebash.wasm", "Accept-Encoding: br, gzip\r\n");
  EXPECT_EQ(Header(gzipped, "Content-Encoding"), "gzip");
  EXPECT_EQ(Header(gzipped, "Vary"), "Accept-Encoding");
  EXPECT_LT(gzipped.body.size(), wasm.size());
  EXPECT_EQ(Gunzip(gzipped.body), wasm);
  // The second answer comes from the compressed copy kept from the first.
  EXPECT_EQ(Get("/play/brinebash.wasm", "Accept-Encoding: gzip\r\n").body, gzipped.body);

  // q=0 refuses gzip, and a list without gzip, or no header at all, gets the identity coding.
  for (const char* refusing : {"Accept-Encoding: gzip;q=0\r\n", "Accept-Encoding: br\r\n", ""}) {
    const HttpAnswer plain = Get("/play/brinebash.wasm", refusing);
    EXPECT_EQ(Header(plain, "Content-Encoding"), "") << refusing;
    EXPECT_EQ(plain.body, wasm) << refusing;
  }
  // Pictures are compressed already; a data file is gzipped only when that
  // makes it clearly smaller (the game's is mostly PNG and MP3).
  EXPECT_EQ(Header(Get("/play/pictures/sail.png", "Accept-Encoding: gzip\r\n"), "Content-Encoding"), "");
  std::string noise(20000, '\0');
  uint32_t state = 12345;
  // Takes the top byte of each state of a linear congruential generator, giving 20,000 bytes that
  // gzip cannot shrink.
  for (char& c : noise) c = char((state = state * 1664525u + 1013904223u) >> 24);
  // The noise alone must be served plain; with 20,000 'd' bytes appended, the 40,000 bytes
  // compress well and must be gzipped.
  for (const std::string& bytes : {noise, noise + std::string(20000, 'd')}) {
    WriteFile(root + "/brinebash.data", bytes);
    // Each version is fetched twice, and both fetches must give the same verdict.
    for (int again = 0; again < 2; ++again) {  // the first try's verdict is kept
      const HttpAnswer data = Get("/play/brinebash.data", "Accept-Encoding: gzip\r\n");
      const bool gzipped = Header(data, "Content-Encoding") == "gzip";
      EXPECT_EQ(gzipped, bytes.size() > noise.size()) << bytes.size();
      EXPECT_EQ(gzipped ? Gunzip(data.body) : data.body, bytes) << bytes.size();
    }
  }

  const std::string etag = Header(gzipped, "ETag");
  // The tag from the gzipped answer must also match a request without Accept-Encoding, so a
  // matching tag gives 304 with an empty body, while any other tag gives the full 200.
  const HttpAnswer unchanged = Get("/play/brinebash.wasm", "If-None-Match: " + etag + "\r\n");
  EXPECT_EQ(unchanged.status, 304);
  EXPECT_TRUE(unchanged.body.empty());
  EXPECT_EQ(Get("/play/brinebash.wasm", "If-None-Match: \"other\"\r\n").status, 200);

  // A new build of the file gets a new tag, and the new bytes, gzipped too.
  const std::string rebuilt = wasm + "more";
  // After the file is rewritten, the old tag must get 200, a new tag and the gzip of the new
  // bytes, not the compressed copy of the old build.
  WriteFile(root + "/brinebash.wasm", rebuilt);
  const HttpAnswer changed =
      Get("/play/brinebash.wasm", "If-None-Match: " + etag + "\r\nAccept-Encoding: gzip\r\n");
  EXPECT_EQ(changed.status, 200);
  EXPECT_NE(Header(changed, "ETag"), etag);
  EXPECT_EQ(Gunzip(changed.body), rebuilt);
}

// Coding names match without regard to case, "*" accepts gzip, a quality of zero in any number of
// decimal places refuses it, 0.001 accepts it, and "x-gzip" does not count.
TEST(AcceptsGzip, ReadsCodingsAndQualities) {
  struct Case {
    const char* header;
    bool gzip;
  };
  for (const Case& c : std::vector<Case>{{"gzip", true},
                                         {"GZip", true},
                                         {"deflate, gzip;q=0.5", true},
                                         {"*", true},
                                         {"", false},
                                         {"br", false},
                                         {"gzip;q=0", false},
                                         {"gzip; q=0.000", false},
                                         {"gzip;q=0.001", true},
                                         {"x-gzip", false}}) {
    EXPECT_EQ(AcceptsGzip(c.header), c.gzip) << c.header;
  }
}

}  // namespace
