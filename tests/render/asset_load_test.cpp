// Every file the game names in Resource/MANIFEST loads through the game's own
// loaders: pictures as GL textures in a real window, sounds and music through
// SDL_mixer, the font through SDL_ttf. A missing or broken asset fails here
// instead of stopping the game. A few checks also hold the art to the places
// where the game draws it.

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/text.h"
#include "render/texture.h"
#include "shell/audio.h"
#include "support/gl_window.h"
#include "match/cannons.h"

namespace {

const char* const kManifest = "Resource/MANIFEST";

// The manifest's entries, in file order, without comments and blank lines.
std::vector<std::string> ManifestEntries() {
  std::vector<std::string> entries;
  std::ifstream in(kManifest);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    entries.push_back(line);
  }
  return entries;
}

bool IsDigitPattern(const std::string& entry) { return entry.find('*') != std::string::npos; }

// The manifest with every digit pattern expanded to its ten files.
std::vector<std::string> ManifestFiles() {
  std::vector<std::string> files;
  for (const std::string& entry : ManifestEntries()) {
    if (!IsDigitPattern(entry)) {
      files.push_back(entry);
      continue;
    }
    for (char d = '0'; d <= '9'; ++d) {
      std::string file = entry;
      file[file.find('*')] = d;
      files.push_back(file);
    }
  }
  return files;
}

std::vector<std::string> FilesEndingIn(const char* suffix) {
  std::vector<std::string> out;
  for (const std::string& f : ManifestFiles())
    if (f.size() > std::strlen(suffix) && f.compare(f.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
      out.push_back(f);
  return out;
}

bool Exists(const std::string& path) { return std::filesystem::is_regular_file(path); }

// Alpha of one pixel of a loaded picture (255 for pictures without alpha).
int AlphaAt(SDL_Surface* s, int x, int y) {
  SDL_LockSurface(s);
  const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  Uint32 pixel = 0;
  std::memcpy(&pixel, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r, g, b, a;
  SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
  return a;
}

struct Size {
  uint32_t w, h;
  bool operator==(const Size&) const = default;
};

Size PictureSize(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return {0, 0};
  Size size{uint32_t(s->w), uint32_t(s->h)};
  SDL_FreeSurface(s);
  return size;
}

TEST(AssetManifest, NamesFilesThatExistAndEveryAssetInTheFolder) {
  std::vector<std::string> files = ManifestFiles();
  ASSERT_GT(files.size(), 80u) << "could not read " << kManifest;
  std::set<std::string> named(files.begin(), files.end());
  EXPECT_EQ(named.size(), files.size()) << "a file is named twice";
  for (const std::string& f : files) EXPECT_TRUE(Exists(f)) << f << " is missing";

  // A file the manifest does not name is either dead weight or a misspelt
  // name of one that the game will look for in vain.
  for (const auto& item : std::filesystem::recursive_directory_iterator("Resource")) {
    std::string ext = item.path().extension().string();
    if (ext != ".png" && ext != ".wav" && ext != ".mp3" && ext != ".ttf") continue;
    EXPECT_TRUE(named.count(item.path().generic_string())) << item.path() << " is not in " << kManifest;
  }
}

TEST(AssetLoad, PicturesUploadAsGlTexturesAtTheirOwnSize) {
  EnsureGlWindow();
  if (HasFatalFailure()) return;
  std::vector<std::string> pictures = FilesEndingIn(".png");
  ASSERT_FALSE(pictures.empty());
  for (const std::string& path : pictures) {
    SCOPED_TRACE(path);
    if (!Exists(path)) {
      ADD_FAILURE() << "missing";
      continue;
    }
    // 8 bits per channel, RGB or RGBA, as the upload expects.
    SDL_Surface* surface = IMG_Load(path.c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_TRUE(surface->format->BytesPerPixel == 4 || surface->format->BytesPerPixel == 3)
        << int(surface->format->BitsPerPixel) << " bits per pixel";
    SDL_FreeSurface(surface);

    Texture* texture = LoadTexture(path.c_str());
    EXPECT_GT(texture->width, 0u);
    EXPECT_GT(texture->height, 0u);
    EXPECT_NE(texture->glName, 0u);
    if (texture->glName != 0) {
      EXPECT_EQ(glIsTexture(texture->glName), GL_TRUE);
      GLint glWidth = 0, glHeight = 0;
      glBindTexture(GL_TEXTURE_2D, texture->glName);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &glWidth);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &glHeight);
      glBindTexture(GL_TEXTURE_2D, 0);
      EXPECT_EQ(uint32_t(glWidth), texture->width);
      EXPECT_EQ(uint32_t(glHeight), texture->height);
    }
    DestroyTexture(texture);
  }
}

TEST(AssetLoad, DigitSetsHaveTenEqualPicturesAtLeastAPitchWide) {
  EnsureGlWindow();
  if (HasFatalFailure()) return;
  // The pitch each set is drawn with.
  const std::map<std::string, int> pitches = {{"Resource/num/*.png", 38}, {"Resource/overnum/*.png", 48}};
  int sets = 0;
  for (const std::string& entry : ManifestEntries()) {
    if (!IsDigitPattern(entry)) continue;
    SCOPED_TRACE(entry);
    ++sets;
    auto pitch = pitches.find(entry);
    ASSERT_NE(pitch, pitches.end()) << "a digit set with no known pitch";
    DigitSet* set = LoadDigitSet(entry.c_str(), pitch->second);
    for (int d = 0; d < 10; ++d) {
      EXPECT_NE(set->digits[d]->glName, 0u);
      EXPECT_EQ(set->digits[d]->width, set->digits[0]->width) << "digit " << d;
      EXPECT_EQ(set->digits[d]->height, set->digits[0]->height) << "digit " << d;
    }
    EXPECT_GE(int(set->digits[0]->width), pitch->second);
    for (Texture* t : set->digits) DestroyTexture(t);
    delete set;
  }
  EXPECT_EQ(sets, 2);
}

class AssetAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    ASSERT_TRUE(AudioOpen());
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

TEST_F(AssetAudio, SoundsAre16Bit44kWavesThatTheMixerLoads) {
  std::vector<std::string> sounds = FilesEndingIn(".wav");
  ASSERT_EQ(sounds.size(), 3u);
  for (const std::string& path : sounds) {
    SCOPED_TRACE(path);
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV(path.c_str(), &wav, &data, &length), nullptr) << SDL_GetError();
    EXPECT_EQ(wav.freq, 44100);
    EXPECT_EQ(wav.format, AUDIO_S16LSB);
    // Short effects that start and end at silence, so they never click.
    int channels = wav.channels;
    const int16_t* samples = reinterpret_cast<const int16_t*>(data);
    size_t count = length / 2;
    EXPECT_GT(count, size_t(channels));
    EXPECT_LT(count / channels, 44100u * 3) << "longer than three seconds";
    for (int c = 0; c < channels && count > size_t(channels); ++c) {
      EXPECT_LE(std::abs(samples[c]), 16);
      EXPECT_LE(std::abs(samples[count - channels + c]), 16);
    }
    SDL_FreeWAV(data);

    Sound* sound = LoadSound(path.c_str());
    EXPECT_NE(sound->chunk, nullptr) << Mix_GetError();
    if (sound->chunk) {
      EXPECT_GT(sound->chunk->alen, 0u);
      Mix_FreeChunk(sound->chunk);
    }
    delete sound;
  }
}

TEST_F(AssetAudio, MusicLoadsAsMp3) {
  std::vector<std::string> music = FilesEndingIn(".mp3");
  ASSERT_EQ(music.size(), 1u);
  Music* m = LoadMusic(music[0].c_str());
  EXPECT_NE(m->music, nullptr) << Mix_GetError();
  if (m->music) {
    Mix_MusicType type = Mix_GetMusicType(m->music);
    EXPECT_TRUE(type == MUS_MP3 || type == MUS_MP3_MAD) << "music type " << int(type);
    Mix_FreeMusic(m->music);
  }
  delete m;
}

TEST(AssetLoad, FontOpensAndRendersText) {
  EnsureGlWindow();
  if (HasFatalFailure()) return;
  std::vector<std::string> fonts = FilesEndingIn(".ttf");
  ASSERT_EQ(fonts.size(), 1u);
  bool started = false;
  if (!TTF_WasInit()) {
    ASSERT_EQ(TTF_Init(), 0);
    started = true;
  }
  Font* font = OpenFont(fonts[0].c_str(), 30);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  Texture* text = RenderTextTexture(font, "Top 12% of all scores!", TextColor{220, 220, 220, 220});
  EXPECT_NE(text, nullptr);
  if (text) {
    EXPECT_NE(text->glName, 0u);
    EXPECT_GT(text->width, 200u);
    EXPECT_GT(text->height, 20u);
    DestroyTexture(text);
  }
  TTF_CloseFont(font);
  if (started) TTF_Quit();
}

// The deck is drawn 1024 wide: its open sides must lie on the hull lines at
// x = 150 and x = 873, with nothing but sea (transparency) beyond them.
TEST(AssetArt, DeckHullEdgesMeetTheHullLines) {
  SDL_Surface* deck = IMG_Load("Resource/deck.png");
  ASSERT_NE(deck, nullptr);
  double scale = deck->w / 1024.0;
  for (int y : {5, deck->h / 3, deck->h / 2, deck->h - 5}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(AlphaAt(deck, int(147 * scale), y), 0);
    EXPECT_EQ(AlphaAt(deck, int(153 * scale), y), 255);
    EXPECT_EQ(AlphaAt(deck, int(870 * scale), y), 255);
    EXPECT_EQ(AlphaAt(deck, int(876 * scale), y), 0);
  }
  SDL_FreeSurface(deck);
}

// Scaled 2.0 about the player's start (512, 150) the circle's hole shows the
// whole view, even shaken by up to 49 pixels; its corners are black.
TEST(AssetArt, DeathCircleHoleShowsTheViewWhenFullyOpen) {
  SDL_Surface* circle = IMG_Load("Resource/deathcircle.png");
  ASSERT_NE(circle, nullptr);
  const float scale = 2.0f, cx = 512, cy = 150, shake = 49;
  // The picture's rectangle covers the view, so no black band shows.
  EXPECT_LE(cx - circle->w * scale / 2, -shake);
  EXPECT_GE(cx + circle->w * scale / 2, 1024 + shake);
  EXPECT_LE(cy - circle->h * scale / 2, -shake);
  EXPECT_GE(cy + circle->h * scale / 2, 768 + shake);
  for (float vx : {-shake, 1024 + shake})
    for (float vy : {-shake, 768 + shake}) {
      int px = int(circle->w / 2 + (vx - cx) / scale);
      int py = int(circle->h / 2 + (vy - cy) / scale);
      EXPECT_EQ(AlphaAt(circle, px, py), 0) << "view corner " << vx << "," << vy;
    }
  EXPECT_EQ(AlphaAt(circle, 0, 0), 255);
  EXPECT_EQ(AlphaAt(circle, circle->w - 1, circle->h - 1), 255);
  SDL_FreeSurface(circle);
}

TEST(AssetArt, PicturesFitHowTheGameDrawsThem) {
  // Tutorial pages hang from (0, 165) and must end inside the view.
  for (int page = 1; page <= 7; ++page) {
    Size s = PictureSize("Resource/tut/tutorial" + std::to_string(page) + ".png");
    EXPECT_LE(s.w, 1024u) << "page " << page;
    EXPECT_LE(165 + s.h, 768u) << "page " << page;
  }
  // Shove pictures are placed with the body's origin, so they share its size.
  for (const char* figure : {"player", "en_pirate", "en_captain"}) {
    Size body = PictureSize(std::string("Resource/") + figure + ".png");
    EXPECT_GT(body.w, 0u) << figure;
    for (int frame = 1; frame <= 3; ++frame)
      EXPECT_EQ(PictureSize(std::string("Resource/") + figure + "_shove" + std::to_string(frame) + ".png"), body)
          << figure << " shove " << frame;
  }
  // The cannonball hits figures along its picture's length and is drawn as
  // tall as its hit band's inner half.
  Size ball = PictureSize("Resource/cannonball.png");
  EXPECT_EQ(float(ball.w), kBallHitSpan);
  EXPECT_EQ(float(ball.h), 2.0f * kBallHalfHeight);

  // The two wake frames alternate in one place.
  EXPECT_EQ(PictureSize("Resource/wake1.png"), PictureSize("Resource/wake2.png"));

  // The help is centred in the view and must fit it.
  Size help = PictureSize("Resource/help.png");
  EXPECT_LE(help.w, 1024u);
  EXPECT_LE(help.h, 768u);
  // The volume bar's panel, right edge at 1008, holds the speaker at (14, 10)
  // and ten notches from (64, 18), 15 apart.
  Size panel = PictureSize("Resource/volume/panel.png");
  Size speaker = PictureSize("Resource/volume/speaker.png");
  Size notch = PictureSize("Resource/volume/notch_on.png");
  EXPECT_EQ(PictureSize("Resource/volume/speaker_muted.png"), speaker);
  EXPECT_EQ(PictureSize("Resource/volume/notch_off.png"), notch);
  EXPECT_LE(notch.w, 15u);
  EXPECT_LE(14 + speaker.w, 64u);
  EXPECT_LE(64 + 15 * 9 + notch.w, panel.w);
  EXPECT_LE(10 + speaker.h, panel.h);
  EXPECT_LE(18 + notch.h, panel.h);
  EXPECT_LE(panel.w, 1008u);
  // The watching bar sits in the view's bottom from y 716, its track and
  // fill stretched along it, the fill over the track.
  Size bar = PictureSize("Resource/watch/bar.png");
  EXPECT_LE(bar.w, 1024u);
  EXPECT_LE(716 + bar.h, 768u);
  EXPECT_EQ(PictureSize("Resource/watch/fill.png"), PictureSize("Resource/watch/track.png"));
  EXPECT_LE(PictureSize("Resource/watch/track.png").h, bar.h);
}

}  // namespace
