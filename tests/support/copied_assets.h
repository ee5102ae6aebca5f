#pragma once
// A copy of some folders of the source tree's game data in a temp folder, with a second temp
// folder for baked files: for tests that edit the data, bake from it or damage what was baked.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/assets/asset_source.h"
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

 private:
  static void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  TempDir data_, baked_;
};

}  // namespace tw::test
