// The game's command line: accepted options, and every way of getting it wrong.

#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

// An empty argument list gives the window option off and no error. All three options together are
// each set with no error.
TEST(CommandLineTest, AcceptsEachOptionOnce) {
  EXPECT_FALSE(ParseGameCommandLine({}).options.window);
  EXPECT_TRUE(ParseGameCommandLine({}).error.empty());

  const ParsedGameOptions all = ParseGameCommandLine({"--window", "--version", "--help"});
  EXPECT_EQ(all.error, "");
  EXPECT_TRUE(all.options.window);
  EXPECT_TRUE(all.options.help);
  EXPECT_TRUE(all.options.version);
}

// Each case checks the exact error text, so any change of wording fails here. A repeat is caught
// even when another option sits between the two copies. The first argument labels a failing case.
TEST(CommandLineTest, RejectsWhatItDoesNotTake) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--fullscreen"}, "unknown option --fullscreen"},
      {{"-w"}, "unknown option -w"},
      {{"level2"}, "unexpected argument level2"},
      {{"--window", "--window"}, "--window given twice"},
      {{"--help", "--window", "--help"}, "--help given twice"},
      {{"--window=yes"}, "--window takes no value"},
      {{"--version="}, "--version takes no value"},
      {{"--window", "extra"}, "unexpected argument extra"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseGameCommandLine(c.args).error, c.error) << c.args.front();
  }
}

TEST(CommandLineTest, UsageListsEveryOptionAndVersionNamesTheGame) {
  const std::string usage = GameUsageText();
  // rfind from position 0 answers 0 only when the text begins with the prefix.
  EXPECT_EQ(usage.rfind("Usage: brinebash", 0), 0u);
  for (const char* option : {"--window", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // The settings file's keys are listed too.
  for (const char* key : {"volume =", "mute =", "shake ="}) {
    // Usage must mention settings-file keys as well as command-line options.
    EXPECT_NE(usage.find(key), std::string::npos) << key;
  }
  EXPECT_EQ(GameVersionText().rfind("brinebash ", 0), 0u);
  EXPECT_EQ(GameVersionText().back(), '\n');
}

}  // namespace
