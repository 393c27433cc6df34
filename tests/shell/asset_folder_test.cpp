// Finding the asset folder: what counts as holding the assets, the order of
// the places looked, the message when none holds them, and the loaders' paths.

#include "shell/asset_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under /tmp. mkdtemp fills in the XXXXXX in place, so pattern then
// holds the real name. TearDown resets the asset folder with UseAssetFolder(""), so AssetPath
// returns paths unchanged again, as checked at 588, and then removes the tree.
class AssetFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brinebash-assets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override {
    UseAssetFolder("");
    fs::remove_all(root);
  }

  // A folder with a MANIFEST of one picture and one digit pattern, and their files.
  std::string MakeAssets(const std::string& name) {
    const fs::path folder = root / name;
    fs::create_directories(folder / "num");
    std::ofstream(folder / "MANIFEST") << "# comment\nResource/deck.png\nResource/num/*.png\n";
    std::ofstream(folder / "deck.png") << "x";
    for (char d = '0'; d <= '9'; ++d) std::ofstream(folder / "num" / (std::string(1, d) + ".png")) << "x";
    return folder.string();
  }

  fs::path root;
};

TEST_F(AssetFolderTest, HoldsAssetsOnlyWhenEveryListedFileIsThere) {
  const std::string good = MakeAssets("good");
  EXPECT_TRUE(HoldsAssets(good));
  // A trailing slash on the folder does not matter.
  EXPECT_TRUE(HoldsAssets(good + "/"));

  const std::string noDigit = MakeAssets("no-digit");
  fs::remove(fs::path(noDigit) / "num" / "7.png");
  const std::string noPicture = MakeAssets("no-picture");
  fs::remove(fs::path(noPicture) / "deck.png");
  const std::string noManifest = MakeAssets("no-manifest");
  fs::remove(fs::path(noManifest) / "MANIFEST");
  const std::string folderForFile = MakeAssets("folder-for-file");
  // deck.png is replaced by a folder of that name, so a name being present is not enough.
  fs::remove(fs::path(folderForFile) / "deck.png");
  fs::create_directory(fs::path(folderForFile) / "deck.png");
  fs::create_directory(root / "empty");
  std::ofstream(root / "a-file") << "x";
  const std::string emptyManifest = MakeAssets("empty-manifest");
  // A manifest with only a comment lists nothing, and the folder does not count as holding the
  // assets.
  std::ofstream(fs::path(emptyManifest) / "MANIFEST") << "# nothing\n";

  // Every folder here, and the plain file and the missing path, is expected not to hold the
  // assets.
  for (const std::string& bad : {noDigit, noPicture, noManifest, folderForFile, emptyManifest,
                                 (root / "empty").string(), (root / "a-file").string(),
                                 (root / "missing").string()}) {
    EXPECT_FALSE(HoldsAssets(bad)) << bad;
  }
}

TEST_F(AssetFolderTest, ManifestFilesSpellOutDigitPatternsInOrder) {
  const std::string folder = MakeAssets("listed");
  std::vector<std::string> expected = {"Resource/deck.png"};
  for (char d = '0'; d <= '9'; ++d) expected.push_back(std::string("Resource/num/") + d + ".png");
  // The wildcard expands to the digits 0 to 9 in order, after the picture listed before it.
  EXPECT_EQ(ManifestFiles(folder), expected);

  // Overwriting the manifest with a ".." entry makes ManifestFiles reject the whole list, not just
  // that line.
  std::ofstream(fs::path(folder) / "MANIFEST") << "Resource/deck.png\n../elsewhere.png\n";
  EXPECT_EQ(ManifestFiles(folder), std::nullopt);
  EXPECT_EQ(ManifestFiles((root / "missing").string()), std::nullopt);
}

TEST_F(AssetFolderTest, TheFirstCandidateHoldingTheAssetsWins) {
  const std::string first = MakeAssets("first");
  const std::string second = MakeAssets("second");
  const std::string missing = (root / "missing").string();
  // List order decides, not the folder names: second comes before first, so second is returned.
  EXPECT_EQ(FindAssetFolder({missing, second, first}), second);
  EXPECT_EQ(FindAssetFolder({missing}), "");
  EXPECT_EQ(FindAssetFolder({}), "");
}

TEST_F(AssetFolderTest, CandidatesGoFromTheExecutableToTheWorkingFolder) {
  // The arguments are the environment value (nullptr when unset), the executable's path and the
  // working folder.
  const auto places = AssetFolderCandidates(nullptr, "/opt/game/bin/brinebash", "/home/ann");
  ASSERT_GE(places.size(), 2u);
  EXPECT_EQ(places.front().rfind("/opt/game/bin/", 0), 0u) << places.front();
  EXPECT_EQ(places.back(), "/home/ann/Resource");
  // An empty environment value gives the same places as an unset one.
  EXPECT_EQ(AssetFolderCandidates("", "/opt/game/bin/brinebash", "/home/ann"), places);
  // With "/" as the working folder the last place is "/Resource", not "//Resource".
  EXPECT_EQ(AssetFolderCandidates(nullptr, "", "/").back(), "/Resource");

  // A folder named in the environment is the only place looked.
  EXPECT_EQ(AssetFolderCandidates("/srv/assets", "/opt/game/bin/brinebash", "/home/ann"),
            std::vector<std::string>{"/srv/assets"});
}

TEST_F(AssetFolderTest, TheMessageIsOneLineNamingEveryPlace) {
  // The places are joined with ", " on one line, and the message names the environment variable
  // that overrides them.
  const std::string message = MissingAssetsMessage({"/a/share/brinebash", "/home/ann/Resource"});
  EXPECT_EQ(message.find('\n'), std::string::npos);
  EXPECT_NE(message.find("/a/share/brinebash, /home/ann/Resource"), std::string::npos) << message;
  EXPECT_NE(message.find("BRINEBASH_DATA_DIR"), std::string::npos) << message;
}

TEST_F(AssetFolderTest, LoaderPathsMoveIntoTheAssetFolder) {
  EXPECT_EQ(AssetPath("Resource/num/3.png"), "Resource/num/3.png");
  UseAssetFolder("/usr/share/games/brinebash");
  // Only a leading "Resource/" is swapped for the asset folder.
  EXPECT_EQ(AssetPath("Resource/num/3.png"), "/usr/share/games/brinebash/num/3.png");
  EXPECT_EQ(AssetPath("Resource/deck.png"), "/usr/share/games/brinebash/deck.png");
  // Absolute paths, and a lookalike prefix such as "Resources/", pass through unchanged.
  EXPECT_EQ(AssetPath("/tmp/other.png"), "/tmp/other.png");
  EXPECT_EQ(AssetPath("Resources/x.png"), "Resources/x.png");
  UseAssetFolder("/");
  // With the root folder, the result is "/deck.png", not "//deck.png".
  EXPECT_EQ(AssetPath("Resource/deck.png"), "/deck.png");
}

TEST_F(AssetFolderTest, TheExecutableIsThisTestProgram) {
  const std::string self = OwnExecutablePath();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self.front(), '/');
  // The path is absolute and is the same file as /proc/self/exe.
  EXPECT_TRUE(fs::equivalent(self, "/proc/self/exe"));
}

}  // namespace
