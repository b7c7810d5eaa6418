#include "shell/core/DocumentSending.h"

#include <gtest/gtest.h>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

class TRecordingStarter : public IProgramStarter {
 public:
  bool Start(const std::vector<std::string>& argv) override {
    runs.push_back(argv);
    return ok;
  }
  std::vector<std::vector<std::string>> runs;
  bool ok = true;
};

TEST(DocumentSending, MailArgumentVector) {
  TRecordingStarter starter;
  const std::vector<TSendFile> files{{"/home/u/Report; rm -rf ~.rtf", "Report; rm -rf ~.rtf", false},
                                     {"/tmp/~Tavel-x/Notes.rtf", "Notes.rtf", true}};
  SendFilesByMail(files, starter);
  ASSERT_EQ(starter.runs.size(), 1u);
  EXPECT_EQ(starter.runs[0], (std::vector<std::string>{"xdg-email", "--attach",
                                                        "/home/u/Report; rm -rf ~.rtf", "--attach",
                                                        "/tmp/~Tavel-x/Notes.rtf"}));
  // The refused start is still recorded before it throws, so runs grows to 2; the empty list after
  // it starts nothing and leaves it at 2.
  starter.ok = false;
  EXPECT_THROW(SendFilesByMail(files, starter), EError);
  SendFilesByMail({}, starter);
  EXPECT_EQ(starter.runs.size(), 2u);
}

TEST(DocumentSending, NullZipWriterRefuses) {
  TNullZipWriter writer;
  EXPECT_THROW(SaveFilesAsZip("/tmp/x.zip", {{"/a.rtf", "a.rtf", false}}, writer), EError);
  EXPECT_THROW(CreateZipWriter()->CreateArchive("/tmp/x.zip"), EError);
}

}  // namespace
}  // namespace tavelmir
