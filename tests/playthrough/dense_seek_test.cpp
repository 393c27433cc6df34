// Seeking in a dense replay with the real program: a regression game with
// the most 0 ms updates a file may hold after each of its first 3,050
// updates (50 million updates, ten million in its first ten seconds),
// watched with --replay. Right seeks ten seconds through ten million
// updates; the Escape pressed right after it is taken while the seek goes
// on, a frame's worth at a time: the title menu comes, and a second Escape
// there quits cleanly.

#include <X11/keysym.h>

#include <string>

#include "playthrough/support/playthrough.h"
#include "replay/replay_format.h"
#include "persistence/replay_files.h"
#include "support/dense_replay.h"

namespace {

using DenseSeek = Playthrough;

TEST_F(DenseSeek, EscapeDuringASeekThroughTenMillionUpdatesIsTakenAtOnce) {
  std::string problem;
  const std::optional<Replay> game =
      ReadReplayFile(BRINEBASH_SOURCE_DIR "/tests/replay/data/long-60fps.bbr", problem);
  ASSERT_TRUE(game) << problem;
  const Replay dense = WithZeroMsRuns(*game, 3050, kMostZeroMsUpdatesInARow);
  const std::string file = Out("dense.bbr");
  ASSERT_TRUE(WriteFileBytes(file, EncodeReplay(dense.header, dense.steps)));
  ASSERT_TRUE(ReadReplayFile(file, problem)) << "not a legal replay: " << problem;

  // A player who has started before: no name prompt after the watching.
  const std::string data = Out("data");
  ASSERT_TRUE(MakeFreshFolder(data));
  ASSERT_TRUE(MakeFolder(data + "/Brinebash"));
  ASSERT_TRUE(WriteFileBytes(ProfilePath(data), ProfileBytes(Profile{0, 0, "Kim"})));

  GameRunOptions options;
  options.dataHome = data;
  options.serverUrl = "http://127.0.0.1:9";
  options.logPrefix = Out("game");
  options.arguments = {"--replay", file};
  auto run = StartGame(options);

  x->Tap(XK_Right);
  x->Tap(XK_Escape);
  ASSERT_TRUE(ExpectScreen("menu", [&](const Image& s) { return TitleMenuScreen(s, *pictures, 0); }));
  x->Tap(XK_Escape);
  ExpectCleanExit(*run, 30);
}

}  // namespace
