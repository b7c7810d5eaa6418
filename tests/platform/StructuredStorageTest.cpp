// Compound files read through the storage layer, written here with libgsf's
// own writer so that the reader meets a real file.

#include <gsf/gsf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/StructuredStorage.h"
#include "support/TestPaths.h"

using namespace tavelmir;

namespace {

// Writes one stream named WordDocument into a new compound file and returns its contents, for the
// caller to compare with what the reader delivers.
std::string WriteCompoundFile(const std::string& path) {
  gsf_init();
  GError* error = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
  GsfOutfile* root = gsf_outfile_msole_new(sink);
  // The outfile holds its own reference to the sink, so ours can go now.
  g_object_unref(sink);
  GsfOutput* stream = gsf_outfile_new_child(root, "WordDocument", FALSE);
  // 5000 bytes is above the format's 4096-byte limit for small streams, so the data lies in
  // ordinary sectors. The repeating alphabet makes a read from a wrong offset visible.
  std::string text(5000, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  gsf_output_write(stream, text.size(), reinterpret_cast<const guint8*>(text.data()));
  // The child has to be closed before the root, whose close completes the compound file.
  gsf_output_close(stream);
  g_object_unref(stream);
  gsf_output_close(GSF_OUTPUT(root));
  g_object_unref(root);
  return text;
}

}  // namespace

TEST(StructuredStorage, OpensNamedStreamsSeeksAndReads) {
  const std::string path = test::MakeScratchDir("storage") + "/file.doc";
  const std::string text = WriteCompoundFile(path);
  ASSERT_TRUE(IsCompoundFile(path));
  std::unique_ptr<TStructuredStorage> storage = OpenStructuredStorage(path);
  // An absent stream gives null, not an exception.
  EXPECT_EQ(storage->OpenStream("1Table"), nullptr);
  std::unique_ptr<TStorageStream> s = storage->OpenStream("worddocument");  // names compare without case
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Size(), 5000);
  char buffer[10];
  // Offset 4099 is 17 past a multiple of 26, so the read gives "rstuvwxyza" and leaves the
  // position at 4109.
  s->ReadAt(4096 + 3, buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), text.substr(4099, 10));
  EXPECT_EQ(s->Position(), 4109);
  // ReadAt gives all the bytes or throws: 4995 + 10 passes the end at 5000. Seeking to 5000 itself
  // is allowed, and Read there returns 0.
  EXPECT_THROW(s->ReadAt(4995, buffer, 10), EStorageError);
  EXPECT_THROW(s->Seek(5001), EStorageError);
  s->Seek(5000);
  EXPECT_EQ(s->Read(buffer, 10), 0);

  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<TStructuredStorage> memory =
      OpenStructuredStorageFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::unique_ptr<TStorageStream> m = memory->OpenStream("WordDocument");
  memory.reset();  // a stream outlives its storage
  ASSERT_NE(m, nullptr);
  m->ReadAt(0, buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), text.substr(0, 10));
}

TEST(StructuredStorage, RefusesWhatIsNoCompoundFile) {
  const std::string path = test::MakeScratchDir("storage-bad") + "/plain.doc";
  std::ofstream(path) << "just some text";
  EXPECT_FALSE(IsCompoundFile(path));
  EXPECT_THROW(OpenStructuredStorage(path), EStorageError);
  EXPECT_THROW(OpenStructuredStorage(path + ".missing"), EStorageError);
  uint8_t broken[600] = {};
  // A right signature alone is not enough: the rest of the header is zeros, and opening must
  // throw.
  std::memcpy(broken, kCompoundFileSignature, 8);
  EXPECT_THROW(OpenStructuredStorageFromMemory(broken, sizeof broken), EStorageError);
}
