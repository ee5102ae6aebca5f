/*
 * Checks which paths an asset source accepts, what it lists and what it reads, against a small
 * folder written to a temporary place. A source lists either by walking its root or from a
 * manifest, and the choice is made when it is constructed, so a test writes its files first.
 * Refused paths leave a log line and missing files do not, which is why the tests capture the log
 * around their calls. The last test compares both ways of listing on the real assets.
 */
#include "platform/assets/asset_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_assets.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// Makes the parent folders first, since opening a stream does not create them. Binary mode keeps
// line ends as given, which the manifest with a carriage return relies on, and the temporary
// stream closes at the end of the statement, so the file is complete when the function returns.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A small data folder, "data/", with a secret file beside it that no path may reach.
class AssetFolderTest : public ::testing::Test {
 protected:
  // Writes b before a, so a sorted listing cannot come from the order of creation. The text file
  // tests the filter by ending, and the deeper folder tests that a listing stays in one folder.
  AssetFolderTest() {
    Write(dir.Path() / "secret.json", "secret");
    Write(Root() / "palette.json", "{}");
    Write(Root() / "sounds/b.json", "b");
    Write(Root() / "sounds/a.json", "a");
    Write(Root() / "sounds/notes.txt", "not a recipe");
    Write(Root() / "sounds/deep/c.json", "one folder further down");
  }
  fs::path Root() const { return dir.Path() / "data"; }

  test::TempDir dir;
};

// A path is judged by its parts: "..json" passes because two dots merely begin the name, while a
// part that is exactly ".." or "." is refused even where the whole would stay inside the root.
// Empty parts, backslashes and a leading slash are refused as well.
TEST(AssetPath, OnlyPlainRelativePathsArePlain) {
  struct Case {
    const char* path;
    bool plain;
  };
  const Case cases[] = {
      {"palette.json", true},
      {"island/main.json", true},
      {"a/b/c.json", true},
      {"..json", true},
      {"", false},
      {"/etc/passwd", false},
      {"../secret.json", false},
      {"island/../../secret.json", false},
      {"island/..", false},
      {"./palette.json", false},
      {"island//main.json", false},
      {"island/", false},
      {"island\\..\\x", false},
      {"..", false},
  };
  // The quotes make the empty path visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(AssetSource::IsPlainPath(c.path), c.plain) << '"' << c.path << '"';
}

TEST_F(AssetFolderTest, PathsOutOfTheRootAreRefusedEvenWhereTheFileExists) {
  const AssetSource assets(Root().string());
  const std::string absolute = (dir.Path() / "secret.json").string();
  // The second path goes down one folder and up two, so it names the same file as the first. All
  // three point at a file that exists, so a failed read means a refusal and not a missing file.
  for (const std::string& path : {std::string("../secret.json"), std::string("sounds/../../secret.json"), absolute}) {
    SCOPED_TRACE(path);
    // A fresh capture in each round, so that the count of one line belongs to this path.
    LogCapture log;
    // A refused read must leave the caller's string as it was, not clear it.
    std::string text = "untouched";
    EXPECT_FALSE(assets.ReadText(path, text));
    EXPECT_EQ(text, "untouched");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("refused"));
  }
  LogCapture log;
  // This path leads back into the root and to a folder with matching files, but it is refused for
  // its spelling before that could matter.
  EXPECT_TRUE(assets.List("../data/sounds", ".json").empty());
  EXPECT_TRUE(log.Contains("refused"));
}

TEST_F(AssetFolderTest, AMissingFileFailsQuietlyForTheCallerToReport) {
  const AssetSource assets(Root().string());
  LogCapture log;
  std::string text;
  // The path is plain, so there is nothing to refuse: the result is false and the log stays empty.
  // The read at the end shows that the same source does work.
  EXPECT_FALSE(assets.ReadText("sounds/zzz.json", text));
  EXPECT_FALSE(AssetSource().ReadText("palette.json", text)) << "a source without a root reads nothing";
  EXPECT_TRUE(log.Lines().empty());
  ASSERT_TRUE(assets.ReadText("sounds/a.json", text));
  EXPECT_EQ(text, "a");
}

TEST_F(AssetFolderTest, TheWalkListsOneFolderSortedAndFilteredByEnding) {
  const AssetSource assets(Root().string());
  EXPECT_FALSE(assets.UsesManifest());
  EXPECT_EQ(assets.List("sounds", ".json"), (Paths{"sounds/a.json", "sounds/b.json"}));
  // List takes a folder with a trailing slash and the empty name for the root, neither of which is
  // a plain file path. An empty ending lets all files through, and a folder that does not exist
  // gives an empty list.
  EXPECT_EQ(assets.List("sounds/", ".json"), (Paths{"sounds/a.json", "sounds/b.json"}));
  EXPECT_EQ(assets.List("sounds", ""), (Paths{"sounds/a.json", "sounds/b.json", "sounds/notes.txt"}));
  EXPECT_EQ(assets.List("", ".json"), (Paths{"palette.json"}));
  EXPECT_TRUE(assets.List("music", ".json").empty());
  // Unlike List, Files goes down into subfolders, and its paths are sorted as whole strings
  // relative to the root.
  EXPECT_EQ(assets.Files(),
            (Paths{"palette.json", "sounds/a.json", "sounds/b.json", "sounds/deep/c.json", "sounds/notes.txt"}));
}

// With a manifest the folder is never walked: what it lists is what there is, on a phone as here.
TEST_F(AssetFolderTest, AManifestInTheRootDecidesWhatIsListed) {
  // One line for each thing the parser must cope with: a comment, a Windows line end, a blank
  // line, a file that does not exist and a path out of the root. The good entries are out of
  // order, so the sorting is tested too.
  Write(Root() / "assets.manifest",
        "# written by the build\n"
        "sounds/b.json\r\n"
        "palette.json\n"
        "\n"
        "sounds/gone.json\n"
        "../secret.json\n"
        "sounds/deep/c.json\n");
  // The capture must come before the source, because the manifest is read and its bad line
  // reported during construction.
  LogCapture log;
  const AssetSource assets(Root().string());
  EXPECT_TRUE(log.Contains("../secret.json")) << "a bad manifest line is skipped with a line";
  EXPECT_TRUE(assets.UsesManifest());
  EXPECT_EQ(assets.List("sounds", ".json"), (Paths{"sounds/b.json", "sounds/gone.json"}))
      << "a.json is on disk but not in the manifest; the deeper file is not in this folder";
  EXPECT_EQ(assets.List("", ""), (Paths{"palette.json"})) << "the manifest does not list itself";
  EXPECT_EQ(assets.Files(), (Paths{"palette.json", "sounds/b.json", "sounds/deep/c.json", "sounds/gone.json"}));
  std::string text;
  EXPECT_TRUE(assets.ReadText("sounds/a.json", text)) << "reading a named file needs no listing";

  log.Clear();
  Paths read;
  // The result counts the two files listed, not the one that could be read. The missing file is
  // logged under the caller's label and its callback is left out, so a caller can tell a partial
  // load by comparing the two numbers.
  EXPECT_EQ(assets.ForEachFile("sounds", ".json", "Test",
                               [&read](const std::string& path, std::string_view) { read.push_back(path); }),
            2u);
  EXPECT_EQ(read, (Paths{"sounds/b.json"}));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Test: cannot read sounds/gone.json"));
}

// The manifest the build writes must list exactly what the source tree holds: a file added or
// removed since the last build, or a broken listing, shows here before an install ships it.
TEST(ShippedAssets, TheBuildsManifestListsExactlyTheFilesOfTheSourceTree) {
  // Opened in binary so that the text reaches the parser with its line ends unchanged.
  std::ifstream in(TIDEWATER_ASSET_MANIFEST, std::ios::binary);
  ASSERT_TRUE(in) << TIDEWATER_ASSET_MANIFEST;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const AssetSource& walked = test::SourceAssets();
  ASSERT_FALSE(walked.UsesManifest()) << "the source tree is walked, so new files show without a rebuild";
  // Takes the manifest as text beside the root of the walked source, so both describe the same
  // folder and differ just in where their listing comes from.
  const AssetSource listed(walked.Root(), text);

  const Paths files = walked.Files();
  // Without this check two empty listings would compare equal and the test would pass on a wrong
  // root.
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(listed.Files(), files);
  // Starts with the empty name so that the root is compared even if no file lies in it. The loop
  // adds the folder part of each path: "sounds/a.json" gives "sounds", and a path without a slash
  // gives the root again.
  std::set<std::string> folders{""};
  for (const std::string& file : files) {
    const std::size_t slash = file.rfind('/');
    folders.insert(slash == std::string::npos ? "" : file.substr(0, slash));
  }
  for (const std::string& folder : folders) {
    // Equal totals do not prove that the split into folders agrees, so each folder is compared by
    // itself as well.
    EXPECT_EQ(listed.List(folder, ".json"), walked.List(folder, ".json")) << folder;
  }
}

}  // namespace
}  // namespace tw
