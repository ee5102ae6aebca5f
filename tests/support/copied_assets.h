#pragma once
// A copy of some folders of the source tree's game data in a temp folder, with a second temp
// folder for baked files: for tests that edit the data, bake from it or damage what was baked.
// BakedFolderTest is a fixture over one such folder and what is made and baked from it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset_source.h"
#include "platform/log/log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_assets.h"

namespace tw::test {

class CopiedAssets {
 public:
  explicit CopiedAssets(std::initializer_list<std::string_view> folders) {
    for (std::string_view folder : folders) {
      std::filesystem::copy(std::filesystem::path(SourceAssets().Root()) / folder, data_.Path() / folder,
                            std::filesystem::copy_options::recursive);
    }
  }

  /// Reads the copy, and baked files from the baked folder.
  AssetSource Source() const {
    AssetSource source(data_.Path().string());
    source.SetBakedRoot(baked_.Path().string());
    return source;
  }
  std::string Read(const std::string& relativePath) const {
    std::ifstream in(data_ / relativePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(const std::string& relativePath, std::string_view bytes) const { WriteFile(data_ / relativePath, bytes); }
  void WriteBaked(const std::string& name, std::string_view bytes) const { WriteFile(baked_ / name, bytes); }
  void RemoveBaked(const std::string& name) const { std::filesystem::remove(baked_ / name); }

 private:
  static void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  TempDir data_, baked_;
};

/// `folder` of the game's data copied aside, made once into a `Made` (an atlas, a clip library)
/// from its recipes, and baked; a suite's SetUpTestSuite calls SetUpFolder.
template <class Made>
class BakedFolderTest : public ::testing::Test {
 protected:
  /// A baked file that must not be taken: `file` is written, and the loader's line names `says`.
  struct BadBake {
    const char* name;
    std::string file;
    const char* says;
  };

  static void SetUpFolder(std::string_view folder, bool (Made::*make)(const AssetSource&, std::string_view)) {
    folder_ = folder;
    make_ = make;
    bakedName_ = std::string(folder) + std::string(Made::kBakedExtension);
    copy_ = new CopiedAssets({folder});
    made_ = new Made();
    ASSERT_TRUE((made_->*make)(copy_->Source(), folder));
    baked_ = new std::string(made_->Bake());
  }
  static void TearDownTestSuite() {
    delete baked_;
    delete made_;
    delete copy_;
  }

  /// Loads the folder into `loaded` beside its good baked file: not a line is logged.
  static void LoadQuietly(Made& loaded) {
    copy_->WriteBaked(bakedName_, *baked_);
    LogCapture log;
    ASSERT_TRUE(loaded.LoadFolder(copy_->Source(), folder_));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  }

  /// The loader said in exactly one line that it could not use `file`, and why.
  static void ExpectOneLineAbout(const LogCapture& log, std::string_view file, std::string_view why) {
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(file), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(why), std::string::npos) << log.Lines()[0];
  }

  /// Loads the folder with each of `cases` as its baked file, and once with none: each time one
  /// line about it, and what `same(loaded, *made_)` checks, that it was made afresh.
  static void ExpectEachRemade(const std::vector<BadBake>& cases,
                               const std::function<void(const Made& loaded, const Made& made)>& same) {
    for (const BadBake& c : cases) {
      SCOPED_TRACE(c.name);
      copy_->WriteBaked(bakedName_, c.file);
      ExpectRemade(c.says, same);
    }
    SCOPED_TRACE("no baked file");
    copy_->RemoveBaked(bakedName_);
    ExpectRemade("no baked", same);
  }

  /// With the copy's `path` rewritten to `edited`, loads the folder into `loaded`: one line calls
  /// the baked file stale, and `loaded` is what is made afresh from the edit (as `same` checks).
  /// The file is put back after.
  static void LoadEdited(const std::string& path, std::string_view edited, Made& loaded,
                         const std::function<void(const Made& loaded, const Made& made)>& same) {
    copy_->WriteBaked(bakedName_, *baked_);
    const std::string original = copy_->Read(path);
    copy_->Write(path, edited);
    {
      LogCapture log;
      EXPECT_TRUE(loaded.LoadFolder(copy_->Source(), folder_));
      ExpectOneLineAbout(log, bakedName_, "stale");
    }
    Made fresh;
    EXPECT_TRUE((fresh.*make_)(copy_->Source(), folder_));
    same(loaded, fresh);
    copy_->Write(path, original);
  }

 private:
  static void ExpectRemade(std::string_view says, const std::function<void(const Made&, const Made&)>& same) {
    Made loaded;
    LogCapture log;
    ASSERT_TRUE(loaded.LoadFolder(copy_->Source(), folder_));
    ExpectOneLineAbout(log, bakedName_, says);
    same(loaded, *made_);
  }

 protected:
  static inline std::string folder_, bakedName_;
  static inline bool (Made::*make_)(const AssetSource&, std::string_view) = nullptr;
  static inline CopiedAssets* copy_ = nullptr;
  static inline Made* made_ = nullptr;
  static inline std::string* baked_ = nullptr;
};

}  // namespace tw::test
