// Archives of documents written by the program's zip writer.
#include "shell/core/ZipFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "formats/files/LoadSaveUi.h"
#include "foundation/Errors.h"
#include "foundation/services/ServiceRegistry.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/HarnessServices.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Reads the file as raw bytes. A file that cannot be opened gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ZipFileWriter : public ::testing::Test {
 protected:
  // Runs once for the whole suite, while the two installs in SetUp are repeated for each test
  // because TearDown resets the services.
  static void SetUpTestSuite() { test::UseHarnessServices(); }
  void SetUp() override {
    Folder = test::MakeScratchDir("zip-writer");
    // The address of a member is handed over, so TearDown resets the services while Ui still
    // exists.
    InstallLoadSaveUi(&Ui);
    InstallZipFileWriter();
  }
  void TearDown() override {
    ResetAllServices();
    std::filesystem::remove_all(Folder);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Folder + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  TScriptedLoadSaveUi Ui;
  std::string Folder;
};

TEST_F(ZipFileWriter, ThreeDocumentsMakeAnArchiveUnzipAccepts) {
  const std::string copy = Write("copy-of-new.rtf", "{\\rtf1 new}");
  // Each entry has the path to read, the name inside the archive and whether the file is a
  // temporary copy. Such a copy is deleted once the archive is written; the user's own files stay.
  const std::vector<TSendFile> files{{Write("a.rtf", "{\\rtf1 Alpha}"), "a.rtf", false},
                                     {Write("b.txt", std::string(100'000, 'b')), "b.txt", false},
                                     {copy, "New document 1.rtf", true}};
  const std::string archive = Folder + "/docs.zip";
  SaveFilesAsZip(archive, files, *CreateZipWriter());
  ASSERT_TRUE(std::filesystem::exists(archive));
  EXPECT_FALSE(std::filesystem::exists(copy)) << "the temporary copy is gone";
  EXPECT_TRUE(std::filesystem::exists(files[0].Path));
  // The checks above need no tool and have run by now; only the ones below depend on unzip.
  if (std::system("command -v unzip > /dev/null") != 0) GTEST_SKIP() << "unzip is not installed";
  // unzip -t reads every entry and compares its checksum.
  EXPECT_EQ(std::system(("unzip -tqq '" + archive + "'").c_str()), 0);
  EXPECT_EQ(std::system(("unzip -l '" + archive + "' | grep -q 'New document 1.rtf'").c_str()), 0);
}

TEST_F(ZipFileWriter, AFailedFileKeepsTheOldArchiveAndTellsOnce) {
  const std::string archive = Write("docs.zip", "the old archive");
  // The first file can be read and the second cannot, so the failure comes when work on the
  // archive has already begun.
  const std::vector<TSendFile> files{{Write("a.rtf", "{\\rtf1 Alpha}"), "a.rtf", false},
                                     {Folder + "/missing.rtf", "missing.rtf", false}};
  EXPECT_THROW(SaveFilesAsZip(archive, files, *CreateZipWriter()), EAbort);
  EXPECT_EQ(Read(archive), "the old archive");
  EXPECT_EQ(Ui.Messages.size(), 1u);
  // Here creating the archive itself fails, because its folder does not exist.
  EXPECT_THROW(CreateZipWriter()->CreateArchive(Folder + "/no/such/folder/x.zip"), EAbort);
}

}  // namespace
}  // namespace tavelmir
