/*
 * Tests the PNG picture as a whole, mostly on files put together in memory chunk by chunk. A test
 * builds the bytes, loads them through a picture stream, looks at the decoded bitmap, and often
 * saves the picture again to take the written chunks apart or to load them into a second picture.
 * Several tests pin down what the picture does not keep: unknown chunks, 16-bit samples and
 * interlacing are gone after a save, while gamma survives. The later part feeds damaged, cut and
 * oversized files, which must end in an error and leave an earlier picture as it was.
 */
#include "pictures/PngImage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "PngTestSupport.h"
#include "pictures/PictureError.h"

namespace tavelmir {
namespace {

using test::TBytes;

void Load(TPNGImage& png, const TBytes& bytes) {
  TPictureStream stream(bytes.data(), bytes.size());
  png.LoadFromStream(stream);
}

// The picture is not const because saving may change it: an unsupported depth is converted in
// place and the interlace flag is reset.
TMemory Save(TPNGImage& png) {
  TMemory out;
  png.SaveToStream(out);
  return out;
}

std::vector<std::string> TypesOf(const TMemory& saved) {
  std::vector<std::string> types;
  for (const auto& c : test::ParseChunks(saved.Data, static_cast<std::size_t>(saved.Size))) types.push_back(c.Type);
  return types;
}

// The first chunk of the type, or one with empty data when there is none. Tests that index into
// the data check its size first where that could matter.
test::TParsedChunk ChunkOf(const TMemory& saved, const std::string& type) {
  for (const auto& c : test::ParseChunks(saved.Data, static_cast<std::size_t>(saved.Size)))
    if (c.Type == type) return c;
  return {};
}

// An 8-bit grey image of width 4 and the given rows of levels (filter None).
TBytes GreyRows(const std::vector<std::vector<std::uint8_t>>& rows) {
  TBytes raw;
  for (const auto& r : rows) {
    // Each row begins with its filter type, and 0 means that the bytes follow unchanged.
    raw.push_back(0);
    raw.insert(raw.end(), r.begin(), r.end());
  }
  return raw;
}

TEST(PngImage, SeveralImageDataChunksDecodeAsOneAndSaveAsOne) {
  const TBytes raw = GreyRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  const TBytes compressed = test::Compress(raw);
  TBytes file = test::PngSignature();
  test::PutChunk(file, "IHDR", test::IhdrData(4, 3, 8, 0));
  // The cuts fall at thirds of the compressed stream without regard to rows, so the chunks can be
  // decoded only as one continuous stream. The last piece takes what the division leaves over.
  const std::size_t third = compressed.size() / 3;
  test::PutChunk(file, "IDAT", TBytes(compressed.begin(), compressed.begin() + third));
  // A foreign chunk between the image data chunks must not end or disturb the stream.
  test::PutChunk(file, "tEXt", {'a', 0, 'b'});
  test::PutChunk(file, "IDAT", TBytes(compressed.begin() + third, compressed.begin() + 2 * third));
  test::PutChunk(file, "IDAT", TBytes(compressed.begin() + 2 * third, compressed.end()));
  test::PutChunk(file, "IEND", {});
  TPNGImage png;
  Load(png, file);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(png.Bitmap().GetIndex(i % 4, i / 4), static_cast<std::uint32_t>(i + 1));
  // The grey picture is held as an indexed bitmap, so it is written with a palette; the three data
  // chunks have become one and the text is gone.
  EXPECT_EQ(TypesOf(Save(png)), (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

TEST(PngImage, OtherChunksAreSkippedAndNotWritten) {
  const TBytes file = test::MakePng(test::IhdrData(4, 1, 8, 2), [] {
    TBytes raw = {0};
    // Four pixels of three samples, each sample 20 times its number. Pixel 1 has samples 3, 4 and
    // 5: 60, 80, 100.
    for (int i = 0; i < 12; ++i) raw.push_back(static_cast<std::uint8_t>(20 * i));
    return raw;
  }(), {{"pHYs", TBytes(9, 1)}, {"tRNS", {0, 1, 0, 2, 0, 3}}, {"zzZz", {}}, {"tEXt", {'k', 0, 'v'}}});
  TPNGImage png;
  Load(png, file);
  ASSERT_EQ(png.Bitmap().BitCount(), 24);
  EXPECT_EQ(png.Bitmap().GetPixel(1, 0), MakeColor(60, 80, 100));
  EXPECT_EQ(TypesOf(Save(png)), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

TEST(PngImage, SixteenBitRgbSavesAsEightBitRgb) {
  TBytes raw = {0};
  // Samples are stored high byte first. With a low byte of 0xFF, rounding would raise each value
  // by one, so the expected colours show that the high byte is taken as it is.
  for (int i = 0; i < 6; ++i) raw.insert(raw.end(), {static_cast<std::uint8_t>(40 * i), 0xFF});
  TPNGImage png;
  Load(png, test::MakePng(test::IhdrData(2, 1, 16, 2), raw));
  EXPECT_EQ(png.Bitmap().GetPixel(0, 0), MakeColor(0, 40, 80));
  EXPECT_EQ(png.Bitmap().GetPixel(1, 0), MakeColor(120, 160, 200));
  const test::TParsedChunk ihdr = ChunkOf(Save(png), "IHDR");
  ASSERT_EQ(ihdr.Data.size(), 13u);
  EXPECT_EQ(ihdr.Data[8], 8);   // depth
  EXPECT_EQ(ihdr.Data[9], 2);   // RGB
  EXPECT_EQ(ihdr.Data[12], 0);  // not interlaced
}

TEST(PngImage, GreyImagesSaveAsPaletteImages) {
  TPNGImage png;
  // 0x1B is 00 01 10 11 in binary, the four levels packed into one byte.
  Load(png, test::MakePng(test::IhdrData(4, 1, 2, 0), {0, 0x1B}));  // levels 0 1 2 3
  ASSERT_EQ(png.Bitmap().BitCount(), 4);
  // Two bits widen to four by repetition: 0, 5, 10, 15.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(png.Bitmap().GetIndex(x, 0), static_cast<std::uint32_t>(5 * x));
  const TMemory saved = Save(png);
  const test::TParsedChunk ihdr = ChunkOf(saved, "IHDR");
  // The file is written with the bitmap's depth of 4 and colour type 3, palette, though it was
  // read as 2-bit grey.
  EXPECT_EQ(ihdr.Data[8], 4);
  EXPECT_EQ(ihdr.Data[9], 3);
  const test::TParsedChunk plte = ChunkOf(saved, "PLTE");
  ASSERT_EQ(plte.Data.size(), 48u);
  EXPECT_EQ(plte.Data[3 * 6], 170);  // entry 6 repeats entry 2 of the ramp
}

TEST(PngImage, GammaLightensMidTonesAndIsWrittenBack) {
  const TBytes gamma = {0x00, 0x01, 0x86, 0xA0};  // 100000
  TPNGImage png;
  Load(png, test::MakePng(test::IhdrData(3, 1, 8, 0), {0, 0, 128, 255}, {{"gAMA", gamma}}));
  // A gamma of 1.0 is corrected for a display of 2.2: 255 * (128 / 255) ^ (1 / 2.2) is 186. Black
  // and white stay in place.
  EXPECT_EQ(png.Bitmap().GetPixel(1, 0), MakeColor(186, 186, 186));
  EXPECT_EQ(png.Bitmap().GetPixel(2, 0), MakeColor(255, 255, 255));
  const TMemory saved = Save(png);
  // The gamma chunk stands before the palette, since a reader has to know it when it converts the
  // colours.
  EXPECT_EQ(TypesOf(saved), (std::vector<std::string>{"IHDR", "gAMA", "PLTE", "IDAT", "IEND"}));
  EXPECT_EQ(ChunkOf(saved, "gAMA").Data, gamma);
  // The palette goes out through the inverse table: 186 becomes a sample that loads as 186.
  const test::TParsedChunk plte = ChunkOf(saved, "PLTE");
  ASSERT_EQ(plte.Data.size(), 3u * 256u);
  // Writing the corrected 186 together with the gamma chunk would lighten it a second time on the
  // next load, so the file must hold 128 again.
  EXPECT_EQ(plte.Data[3 * 128], 128);
  TPNGImage again;
  again.LoadFromMemory(saved);
  EXPECT_EQ(again.Bitmap(), png.Bitmap());
}

TEST(PngImage, GammaAfterTheImageDataIsIgnored) {
  TBytes file = test::PngSignature();
  test::PutChunk(file, "IHDR", test::IhdrData(3, 1, 8, 0));
  test::PutChunk(file, "IDAT", test::Compress({0, 0, 128, 255}));
  test::PutChunk(file, "gAMA", {0x00, 0x01, 0x86, 0xA0});
  test::PutChunk(file, "IEND", {});
  TPNGImage png;
  Load(png, file);
  EXPECT_EQ(png.Bitmap().GetPixel(1, 0), MakeColor(128, 128, 128));
  // The late chunk is dropped on saving too. Written in front of the data, it would change the
  // colours of a picture that was shown without it.
  EXPECT_EQ(TypesOf(Save(png)), (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

TEST(PngImage, NearlyNeutralGammaChangesNothing) {
  TBytes row = {0};
  for (int i = 0; i < 256; ++i) row.push_back(static_cast<std::uint8_t>(i));
  TPNGImage png;
  // 0.45455 times the display's 2.2 is 1.00001. The table must come out as exact identity, with no
  // sample moved by rounding.
  Load(png, test::MakePng(test::IhdrData(256, 1, 8, 0), row, {{"gAMA", {0x00, 0x00, 0xB1, 0x8F}}}));  // 45455
  for (int i = 0; i < 256; ++i) EXPECT_EQ(RedOf(png.Bitmap().Palette()[static_cast<std::size_t>(i)]), i);
}

TEST(PngImage, GammaTablesNeverSendUnreachedSamplesToBlack) {
  TPNGImage png;
  Load(png, test::MakePng(test::IhdrData(1, 1, 8, 2), {0, 1, 2, 3}, {{"gAMA", {0x00, 0x01, 0x86, 0xA0}}}));
  const TChunkGAMA* gamma = png.Chunks().FindLast<TChunkGAMA>();
  ASSERT_NE(gamma, nullptr);
  // Display samples 1 to 20 are reached by no file sample; they must not go to 0.
  EXPECT_EQ(gamma->Forward[1], 21);
  // These values lie nearer to 21 than to 0, so the inverse picks sample 1. At 11 the distances
  // are 10 and 11.
  for (int v = 11; v <= 20; ++v) EXPECT_EQ(gamma->Inverse[v], 1) << v;
  // The gap from 0 to 21 is the widest in the table, and its middle is at most 10 away from an
  // end, which the tolerance of 11 covers.
  for (int v = 0; v < 256; ++v) EXPECT_NEAR(gamma->Forward[gamma->Inverse[v]], v, 11) << v;
}

TEST(PngImage, EveryFilterSetWritesWhatReadsBack) {
  TBitmap bitmap(23, 9, 24);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 23; ++x)
      bitmap.SetPixel(x, y, MakeColor(static_cast<std::uint8_t>(x * 11), static_cast<std::uint8_t>(y * 7 + x),
                                      static_cast<std::uint8_t>(x < 12 ? 50 : 200)));
  // The set is a mask of five bits, one for each filter type, so 0 to 31 covers every combination.
  for (std::uint8_t set = 0; set < 32; ++set) {
    TPNGImage png;
    png.SetDecodedBitmap(bitmap);
    png.SetFilterSet(set);
    // None is added to whatever set is given, even to the empty one, so there is a filter to fall
    // back on.
    EXPECT_TRUE(png.FilterSet() & kPngFilterNone);
    TPNGImage again;
    again.LoadFromMemory(Save(png));
    EXPECT_EQ(again.Bitmap(), bitmap) << int(set);
  }
}

TEST(PngImage, SavingOtherDepthsConvertsTheOwnBitmapTo24Bits) {
  TBitmap bitmap(3, 2, 32);
  bitmap.Fill(MakeColor(10, 20, 30));
  TPNGImage png;
  png.SetDecodedBitmap(bitmap);
  png.Interlaced = true;
  const TMemory saved = Save(png);
  EXPECT_EQ(png.Bitmap().BitCount(), 24);
  // The file is written without interlacing, and the flag is brought in line with it.
  EXPECT_FALSE(png.Interlaced);
  TPNGImage again;
  again.LoadFromMemory(saved);
  EXPECT_EQ(again.Bitmap().GetPixel(2, 1), MakeColor(10, 20, 30));
}

TEST(PngImage, PaletteBitmapsKeepTheirIndexesAndPalette) {
  for (int bits : {1, 4, 8}) {
    // Nine pixels do not fill the last byte of a row at 1 or 4 bits: they take 2 and 5 bytes. This
    // covers the padding at the end of the row.
    TBitmap bitmap(9, 3, bits);
    for (std::size_t i = 0; i < bitmap.Palette().size(); ++i)
      bitmap.Palette()[i] = MakeColor(static_cast<std::uint8_t>(i * 13), 7, static_cast<std::uint8_t>(255 - i));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 9; ++x) bitmap.SetIndex(x, y, static_cast<std::uint32_t>((x + 3 * y) % (1 << bits)));
    TPNGImage png;
    png.SetDecodedBitmap(bitmap);
    TPNGImage again;
    again.LoadFromMemory(Save(png));
    EXPECT_EQ(again.Bitmap(), bitmap) << bits;
  }
}

TEST(PngImage, CopyFromAnotherPngTakesChunksFiltersAndPixels) {
  TPNGImage source;
  Load(source, test::MakePng(test::IhdrData(2, 1, 8, 0), {0, 128, 64}, {{"gAMA", {0x00, 0x01, 0x86, 0xA0}}}));
  source.SetFilterSet(kPngFilterUp);
  TPNGImage copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Bitmap(), source.Bitmap());
  EXPECT_EQ(copy.FilterSet(), kPngFilterUp | kPngFilterNone);
  ASSERT_NE(copy.Chunks().FindLast<TChunkGAMA>(), nullptr);
  EXPECT_EQ(copy.Chunks().FindLast<TChunkGAMA>()->Inverse, source.Chunks().FindLast<TChunkGAMA>()->Inverse);
  // The chunks in the copy must belong to the copy's list. Left pointing at the source's list,
  // they would outlive their owner when the source goes first.
  EXPECT_EQ(&copy.Chunks()[0].Owner(), &copy.Chunks());

  // From a plain bitmap picture: the pixels, and the chunk list stays.
  TBitmapGraphic plain;
  plain.Bitmap() = TBitmap(4, 4, 24);
  copy.Assign(plain);
  EXPECT_EQ(copy.Bitmap().Width(), 4);
  EXPECT_NE(copy.Chunks().FindLast<TChunkGAMA>(), nullptr);
}

TEST(PngImage, EmptyPictureIsNotSaved) {
  TPNGImage png;
  TMemory out;
  EXPECT_THROW(png.SaveToStream(out), EError);
}

// Hostile and damaged files: each ends in EInvalidPicture with a clear text.
struct THostile {
  const char* name;
  TBytes file;
  // A piece of the expected error text, so that a file refused for some other reason still fails
  // the test.
  const char* message;
};

TBytes WithByte(TBytes file, std::size_t position, std::uint8_t value) {
  file[position] = value;
  return file;
}

std::vector<THostile> HostileFiles() {
  const TBytes good = test::MakePng(test::IhdrData(4, 3, 8, 0), GreyRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}));
  // Position of the length field of the image data chunk: 8 bytes of signature, then 8 of length
  // and type, 13 of data and 4 of checksum, 33 in all.
  const std::size_t idatLength = 8 + 8 + 13 + 4;  // signature, IHDR chunk
  TBytes bigLength = good;
  // The top byte of the length; with 0xFF there it exceeds the 2^31 - 1 that PNG allows.
  bigLength[idatLength] = 0xFF;
  TBytes pastEnd = good;
  pastEnd[idatLength] = 0x00;
  // The length becomes at least 65536, a permitted value but far more than the file holds.
  pastEnd[idatLength + 1] = 0x01;
  TBytes damaged = test::PngSignature();
  test::PutChunk(damaged, "IHDR", test::IhdrData(4, 3, 8, 0));
  // The first two bytes are a valid zlib header. The next one announces a block type that deflate
  // reserves, so the failure comes from inflating and not from the header.
  test::PutChunk(damaged, "IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00});
  test::PutChunk(damaged, "IEND", {});
  TBytes noIdat = test::PngSignature();
  test::PutChunk(noIdat, "IHDR", test::IhdrData(4, 3, 8, 0));
  test::PutChunk(noIdat, "IEND", {});
  TBytes headerLater = test::PngSignature();
  test::PutChunk(headerLater, "gAMA", {0, 0, 0xB1, 0x8F});
  test::PutChunk(headerLater, "IHDR", test::IhdrData(4, 3, 8, 0));
  test::PutChunk(headerLater, "IDAT", test::Compress(GreyRows({{1, 2, 3, 4}})));
  TBytes shortHeader = test::PngSignature();
  test::PutChunk(shortHeader, "IHDR", TBytes(12, 1));
  test::PutChunk(shortHeader, "IDAT", {});
  const TBytes rows = GreyRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  // One entry more than an 8-bit index can reach, and still a multiple of 3, so that only the
  // count is wrong.
  TBytes plte257(3 * 257, 9);
  // The bad checksum is made 13 bytes from the end: the end chunk takes 12, so this is the last
  // checksum byte of the image data. The large sides with tiny data ask for 30000 rows of 7501
  // bytes, about 225 MB, from a few bytes of input.
  return {
      {"empty", {}, "not a PNG"},
      {"other signature", WithByte(good, 1, 'Q'), "not a PNG"},
      {"bad CRC", WithByte(good, good.size() - 13, good[good.size() - 13] ^ 0x40), "checksum"},
      {"length over 2^31", bigLength, "invalid length"},
      {"length past the end", pastEnd, "cut short"},
      {"cut in the middle", TBytes(good.begin(), good.begin() + 40), "cut short"},
      {"damaged zlib", damaged, "damaged"},
      {"no image data", noIdat, "no image data"},
      {"header not first", headerLater, "begin with its header"},
      {"header of 12 bytes", shortHeader, "13"},
      {"zero width", test::MakePng(test::IhdrData(0, 3, 8, 0), rows), "invalid size"},
      {"huge sides", test::MakePng(test::IhdrData(0x7FFFFFFF, 0x7FFFFFFF, 8, 6), rows), "too large"},
      {"large sides, tiny data", test::MakePng(test::IhdrData(60000, 30000, 1, 0), rows), "too short"},
      {"rows missing", test::MakePng(test::IhdrData(4, 9, 8, 0), rows), "ends early"},
      {"filter type 5", test::MakePng(test::IhdrData(4, 1, 8, 0), {5, 1, 2, 3, 4}), "filter type"},
      {"colour type 5", test::MakePng(test::IhdrData(4, 3, 8, 5), rows), "colour type"},
      {"RGB of 4 bits", test::MakePng(test::IhdrData(4, 3, 4, 2), rows), "does not allow"},
      {"interlace 2", test::MakePng(test::IhdrData(4, 3, 8, 0, 2), rows), "interlace"},
      {"palette missing", test::MakePng(test::IhdrData(4, 3, 8, 3), rows), "no palette"},
      {"palette of 7 bytes", test::MakePng(test::IhdrData(4, 3, 8, 3), rows, {{"PLTE", TBytes(7, 1)}}), "multiple of 3"},
      {"palette of 257", test::MakePng(test::IhdrData(4, 3, 8, 3), rows, {{"PLTE", plte257}}), "257"},
      {"gamma of 3 bytes", test::MakePng(test::IhdrData(4, 3, 8, 0), rows, {{"gAMA", {1, 2, 3}}}), "instead of 4"},
  };
}

TEST(PngImage, HostileFilesEndInAClearError) {
  for (const THostile& h : HostileFiles()) {
    TPNGImage png;
    try {
      Load(png, h.file);
      // Records the failure without leaving the test, so the remaining files are still tried.
      ADD_FAILURE() << h.name << " loaded";
    } catch (const EInvalidPicture& e) {
      EXPECT_NE(std::string(e.what()).find(h.message), std::string::npos) << h.name << ": " << e.what();
    }
  }
}

TEST(PngImage, EveryTruncationIsRefusedOrComplete) {
  TPNGImage reference;
  TBitmap bitmap(5, 4, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) bitmap.SetPixel(x, y, MakeColor(static_cast<std::uint8_t>(50 * x), static_cast<std::uint8_t>(60 * y), 7));
  reference.SetDecodedBitmap(bitmap);
  const TMemory whole = Save(reference);
  // Each possible length is tried, from nothing to one byte short of the whole. Refusal is a valid
  // outcome at any cut; a load that succeeds has to give the full picture.
  for (std::int32_t cut = 0; cut < whole.Size; ++cut) {
    TPNGImage png;
    TPictureStream stream(whole.Data, static_cast<std::size_t>(cut));
    try {
      png.LoadFromStream(stream);
      // Only the end chunk may be missing.
      EXPECT_GE(cut, whole.Size - 12) << cut;
      EXPECT_EQ(png.Bitmap(), bitmap) << cut;
    } catch (const EInvalidPicture&) {
    }
  }
}

TEST(PngImage, DecompressionBombInflatesOnlyWhatTheHeaderNeeds) {
  // A 2 x 1 image whose data inflates to 16 MB: only the first 7 bytes are inflated.
  TBytes raw(16u << 20, 0);
  // Byte 0 is the row's filter type, so byte 1 is the red sample of the first pixel. The 7 bytes
  // needed are the filter type and two pixels of three samples.
  raw[1] = 77;
  TPNGImage png;
  Load(png, test::MakePng(test::IhdrData(2, 1, 8, 2), raw));
  EXPECT_EQ(png.Bitmap().GetPixel(0, 0), MakeColor(77, 0, 0));
}

TEST(PngImage, RefusedLoadKeepsTheEarlierPicture) {
  TPNGImage png;
  Load(png, test::MakePng(test::IhdrData(4, 1, 8, 0), {0, 1, 2, 3, 4}));
  const TBitmap before = png.Bitmap();
  // The header is good and the failure comes only in the row data, with filter type 5. By then
  // decoding has begun, so the new pixels must not reach the picture until all rows are done.
  EXPECT_THROW(Load(png, test::MakePng(test::IhdrData(4, 1, 8, 0), {5, 1, 2, 3, 4})), EAbort);
  EXPECT_EQ(png.Bitmap(), before);
}

}  // namespace
}  // namespace tavelmir
