/*
 * Checks the payload appended to the setup program from both sides: reading, packing and
 * extracting. Its layout is the program image, one zlib stream per file, a compressed directory
 * and an eight-byte footer with two copies of the directory's offset. Build makes such bytes by
 * hand, and Write turns them into a file that TPayload::Open can be tried on; the extraction tests
 * go on to look at the files and folders on disk. The fixture gives each test a scratch folder and
 * removes it at the end.
 */
#include "setup/core/SetupPayload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/text/DateTime.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

struct TFileSpec {
  std::string Name;
  std::string Data;
  double Date = 45000.5;
  int64_t OffsetDelta = 0;  // moves the record's offset away from its stream
};

// Least significant byte first, as in 5000 = 0x1388 giving 88 13 00 00. The cast to 32 bits drops
// the upper half and lets negative values wrap.
void Put32(std::string& out, int64_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
}

std::string Deflate(const std::string& data) {
  // size goes in as the room there is and comes out as the length used; compressBound is enough
  // even for data that does not shrink, so the buffer is cut down afterwards.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// The layout worked out by hand, so that names and fields the packer
// refuses can be written too. `directoryOffset` is D in the footer.
struct TBuilt {
  std::string Bytes;
  int64_t DirectoryOffset = 0;
  std::vector<int64_t> StreamOffsets;
};
// Each directory record is a length byte, the name, the 4-byte size, the 8-byte date and the
// 4-byte stream offset. A record carries no compressed length, so that has to come from the next
// record's offset.
TBuilt Build(const std::vector<TFileSpec>& files, const std::string& image = std::string(100, 'I')) {
  TBuilt built;
  built.Bytes = image;
  std::string directory;
  for (const TFileSpec& file : files) {
    built.StreamOffsets.push_back(static_cast<int64_t>(built.Bytes.size()));
    directory.push_back(static_cast<char>(file.Name.size()));
    directory += file.Name;
    Put32(directory, static_cast<int64_t>(file.Data.size()));
    char date[8];
    std::memcpy(date, &file.Date, 8);
    directory.append(date, 8);
    // OffsetDelta changes just what the record claims; the stream stays where StreamOffsets says.
    Put32(directory, static_cast<int64_t>(built.Bytes.size()) + file.OffsetDelta);
    built.Bytes += Deflate(file.Data);
  }
  built.DirectoryOffset = static_cast<int64_t>(built.Bytes.size());
  // The end record has a name length of 0 and the directory's own offset, which marks where the
  // last file's stream stops.
  directory.push_back('\0');
  Put32(directory, 0);
  directory.append(8, '\0');
  Put32(directory, built.DirectoryOffset);
  built.Bytes += Deflate(directory);
  Put32(built.Bytes, built.DirectoryOffset);
  Put32(built.Bytes, built.DirectoryOffset);
  return built;
}

class SetupPayloadTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::MakeScratchDir("setup-payload"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir_;
};

// The first literal is split after \x7f because the E would otherwise be read as a further hex
// digit. The 70003 bytes of the last file are more than one 16384-byte piece, so inflating it
// takes at least five.
const std::vector<TFileSpec> kFiles = {
    {"lib/tavelmir/Tavelmir", "\x7f" "ELF the program", 45000.25},
    {"lib/tavelmir/empty.txt", "", 44000.0},
    {"lib/tavelmir/help/index.html", std::string(70000, 'h') + "end", 45001.75},
};

TEST_F(SetupPayloadTest, ReadsTheDirectoryWithLengthsFromTheNextRecord) {
  const TBuilt built = Build(kFiles);
  std::string problem;
  auto payload = TPayload::Open(Write("setup", built.Bytes), &problem);
  ASSERT_TRUE(payload) << problem;
  ASSERT_EQ(payload->Entries().size(), 3u);
  const auto& e = payload->Entries();
  EXPECT_EQ(e[0].Name, "lib/tavelmir/Tavelmir");
  EXPECT_EQ(e[1].Size, 0);
  // An empty file is an 8-byte stream.
  EXPECT_EQ(e[1].CompressedLength, 8);
  // The last file's length comes from the end record, the directory's offset.
  EXPECT_EQ(e[2].CompressedLength, built.DirectoryOffset - built.StreamOffsets[2]);
  std::string data;
  ASSERT_TRUE(payload->Inflate(e[2], [&](const char* p, size_t n) {
    EXPECT_LE(n, 16384u);
    data.append(p, n);
    return true;
  }));
  EXPECT_EQ(data, kFiles[2].Data);
}

TEST_F(SetupPayloadTest, ALookupByNameTakesTheLaterOfTwoIgnoringCase) {
  auto payload = TPayload::Open(Write("setup", Build({{"a/x.txt", "first"}, {"a/X.TXT", "second"}}).Bytes));
  ASSERT_TRUE(payload);
  const TPayloadEntry* found = payload->Find("A/x.txt");
  ASSERT_NE(found, nullptr);
  // The length 6 picks out "second"; "first" has 5. The reader accepts the pair although
  // WritePayload refuses one like it.
  EXPECT_EQ(found->Size, 6);
  EXPECT_EQ(payload->Find("nothing"), nullptr);
}

// Every damage is found before anything is written: the whole file is checked at opening.
TEST_F(SetupPayloadTest, EveryDamageMakesThePayloadCorrupt) {
  const TBuilt good = Build(kFiles);
  const std::string& g = good.Bytes;
  const int64_t d = good.DirectoryOffset;
  std::map<std::string, std::string> cases;
  // 0 and 7 leave less than the footer's eight bytes. The third cut ends in the second stream, d
  // and d + 5 lose the footer and the directory wholly or in part, and the last drops one byte of
  // the footer.
  for (int64_t cut : {int64_t{0}, int64_t{7}, good.StreamOffsets[1] + 3, d, d + 5, static_cast<int64_t>(g.size()) - 1})
    cases["cut at " + std::to_string(cut)] = g.substr(0, static_cast<size_t>(cut));
  // Cut the streams out but keep a footer that agrees.
  {
    // The third stream keeps ten bytes, so the directory moves down while both footer copies still
    // hold the old d.
    std::string s = g.substr(0, static_cast<size_t>(good.StreamOffsets[2]) + 10) + g.substr(static_cast<size_t>(d));
    cases["a stream cut short, footer intact"] = s;
  }
  auto flipped = [&](int64_t at) {
    std::string s = g;
    s[static_cast<size_t>(at)] = static_cast<char>(s[static_cast<size_t>(at)] ^ 0x5a);
    return s;
  };
  cases["a byte flipped in a stream"] = flipped(good.StreamOffsets[2] + 20);
  cases["a byte flipped in the directory"] = flipped(d + 6);
  // The last byte but one lies in the second copy only.
  cases["footer copies differ"] = flipped(static_cast<int64_t>(g.size()) - 2);
  {
    // Both copies are replaced with the same wrong value, so comparing them cannot find the
    // damage.
    std::string s = g.substr(0, g.size() - 8);
    Put32(s, d + 1);
    Put32(s, d + 1);
    cases["footer points elsewhere"] = s;
    s = g.substr(0, g.size() - 8);
    Put32(s, static_cast<int64_t>(g.size()) + 100);
    Put32(s, static_cast<int64_t>(g.size()) + 100);
    cases["footer points past the file"] = s;
  }
  // The empty name gives a length byte of 0, the same as the end record's. A sound record goes
  // first so that the second name alone is at fault.
  for (const char* name : {"/etc/passwd", "../outside", "lib/../../x", "lib//x", "lib/./x", "lib\\x", "dir/", ""})
    cases[std::string("name \"") + name + "\""] = Build({{"ok.txt", "x"}, {name, "bad"}}).Bytes;
  // Offsets not ascending: the second record's stream before the first's.
  cases["an offset back at the previous stream"] =
      Build({{"a.txt", "aaaa"}, {"b.txt", "bbbb", 45000.5, -12}}).Bytes;
  // Three bytes back falls in the first stream's checksum and would make that stream three bytes
  // short.
  cases["an offset inside the previous stream"] = Build({{"a.txt", "aaaa"}, {"b.txt", "bbbb", 45000.5, -3}}).Bytes;
  cases["an offset past the directory"] = Build({{"a.txt", "aaaa"}, {"b.txt", "bbbb", 45000.5, 500}}).Bytes;
  {
    std::string s = g;
    s.insert(static_cast<size_t>(good.StreamOffsets[1]), "junk");  // streams move, directory does not
    cases["bytes between streams"] = s;
  }
  // Numbers name the files because some descriptions hold slashes and quotes.
  int index = 0;
  for (const auto& [what, bytes] : cases) {
    std::string problem;
    EXPECT_FALSE(TPayload::Open(Write("bad" + std::to_string(index++), bytes), &problem)) << what;
    EXPECT_FALSE(problem.empty()) << what;
  }
}

TEST_F(SetupPayloadTest, SafeNamesStayBelowThePrefix) {
  EXPECT_TRUE(IsSafePayloadName("lib/tavelmir/Clip Library/Images/a b.gif"));
  EXPECT_TRUE(IsSafePayloadName("lib/tavelmir/caf\xc3\xa9.txt"));
  // The last two are broken UTF-8: \xc3 without its second byte, and \xc0\xaf, an overlong form of
  // the slash.
  for (const char* name : {"", "/a", "a/", "a//b", "./a", "a/..", "a\\b", "a\001b", "caf\xc3.txt", "\xc0\xaf"})
    EXPECT_FALSE(IsSafePayloadName(name)) << name;
  EXPECT_FALSE(IsSafePayloadName(std::string(256, 'a')));
}

TEST_F(SetupPayloadTest, ThePackerWritesWhatTheReaderReadsAndRefusesDuplicatesAndUnsafeNames) {
  const std::string image = Write("image", std::string(5000, '\x7f'));
  const std::string one = Write("one.txt", "first file");
  const std::string empty = Write("empty", "");
  const std::string out = dir_ + "/setup";
  ASSERT_EQ(WritePayload(image, {{"lib/one.txt", one}, {"lib/empty", empty}}, out), "");
  auto payload = TPayload::Open(out);
  ASSERT_TRUE(payload);
  ASSERT_EQ(payload->Entries().size(), 2u);
  // The first stream starts right behind the 5000-byte image.
  EXPECT_EQ(payload->Entries()[0].Offset, 5000);
  EXPECT_EQ(payload->Entries()[1].CompressedLength, 8);
  struct stat info {};
  ::stat(one.c_str(), &info);
  EXPECT_EQ(DosDateTimeOf(payload->Entries()[0].Date), DosDateTimeOf(LocalDateTimeOf(info.st_mtime)));
  // The names differ only in case and still count as duplicates.
  EXPECT_NE(WritePayload(image, {{"lib/one.txt", one}, {"LIB/One.txt", empty}}, dir_ + "/dup"), "");
  EXPECT_NE(WritePayload(image, {{"../one.txt", one}}, dir_ + "/unsafe"), "");
  // Neither the result nor its .part file may remain after a refusal.
  EXPECT_FALSE(fs::exists(dir_ + "/dup"));
  EXPECT_FALSE(fs::exists(dir_ + "/dup.part"));
}

TEST_F(SetupPayloadTest, ExtractionWritesCompleteFilesWithModeAndDate) {
  auto payload = TPayload::Open(Write("setup", Build(kFiles).Bytes));
  ASSERT_TRUE(payload);
  const std::string prefix = dir_ + "/prefix";
  fs::create_directory(prefix);
  std::vector<std::string> made;
  for (const TPayloadEntry& entry : payload->Entries())
    EXPECT_EQ(ExtractPayloadEntry(*payload, entry, prefix, entry.Name, [&](const std::string& f) { made.push_back(f); }),
              "");
  // Each folder is reported once, when it is made, parents first; the prefix was there already and
  // is not reported.
  EXPECT_EQ(made, (std::vector<std::string>{prefix + "/lib/", prefix + "/lib/tavelmir/", prefix + "/lib/tavelmir/help/"}));
  EXPECT_EQ(test::ReadFileBytes(prefix + "/lib/tavelmir/help/index.html"), kFiles[2].Data);
  struct stat info {};
  ASSERT_EQ(::stat((prefix + "/lib/tavelmir/Tavelmir").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_EQ(DosDateTimeOf(LocalDateTimeOf(info.st_mtime)), DosDateTimeOf(kFiles[0].Date));
  ASSERT_EQ(::stat((prefix + "/lib/tavelmir/empty.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(info.st_size, 0);
  // Only the files themselves: no temporary left beside them.
  size_t count = 0;
  for (auto it = fs::recursive_directory_iterator(prefix); it != fs::recursive_directory_iterator(); ++it)
    count += it->is_regular_file() ? 1 : 0;
  EXPECT_EQ(count, 3u);
}

TEST_F(SetupPayloadTest, ExtractionNeverFollowsALinkOutOfThePrefix) {
  auto payload = TPayload::Open(Write("setup", Build(kFiles).Bytes));
  ASSERT_TRUE(payload);
  const std::string prefix = dir_ + "/prefix", outside = dir_ + "/outside";
  fs::create_directories(prefix + "/lib");
  fs::create_directory(outside);
  // The link stands in for a folder on the way to the target; following it would write the file
  // into outside.
  fs::create_directory_symlink(outside, prefix + "/lib/tavelmir");
  EXPECT_NE(ExtractPayloadEntry(*payload, payload->Entries()[0], prefix, payload->Entries()[0].Name), "");
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(SetupPayloadTest, AFailedWriteLeavesNoHalfFile) {
  auto payload = TPayload::Open(Write("setup", Build(kFiles).Bytes));
  ASSERT_TRUE(payload);
  const std::string prefix = dir_ + "/prefix";
  // A folder stands where the file goes: the finished file cannot take its place.
  fs::create_directories(prefix + "/lib/tavelmir/help/index.html/inner");
  EXPECT_NE(ExtractPayloadEntry(*payload, payload->Entries()[2], prefix, payload->Entries()[2].Name), "");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(prefix + "/lib/tavelmir/help")) names.push_back(entry.path().filename());
  // Only the blocking folder is left in help, so the temporary is gone as well.
  EXPECT_EQ(names, std::vector<std::string>{"index.html"});
  EXPECT_TRUE(fs::is_directory(prefix + "/lib/tavelmir/help/index.html/inner"));
}

TEST_F(SetupPayloadTest, ThePrivateTemporaryFolderGoesWithoutFollowingLinks) {
  const std::string keep = dir_ + "/keep";
  fs::create_directory(keep);
  std::ofstream(keep + "/precious") << "x";
  std::string path;
  {
    // The inner scope ends temp's life, and with it the folder, before the checks below.
    TPrivateTempFolder temp;
    path = temp.Path();
    ASSERT_FALSE(path.empty());
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Deleting the folder must take away the link itself and leave the files in keep.
    fs::create_directory_symlink(keep, path + "link");
    std::ofstream(path + "License.txt") << "text";
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(keep + "/precious"));
}

}  // namespace
}  // namespace tavelmir
