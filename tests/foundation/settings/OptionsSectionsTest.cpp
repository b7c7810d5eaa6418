/*
 * Checks how TOptionsHolder loads and saves the program's options through a settings store. The
 * fixture supplies the environment, the peers that report windows and open files, and the
 * storages. LoadAll fills a holder from a store; SaveToRegistry, SaveToIniFile and SaveOptions
 * write one out. The round-trip test fills a holder with SetEveryOption and compares the reloaded
 * one through ExpectSameOptions. A reader over stored data needs its KeyPrefix before LoadAll or
 * OpenSection, because section names are relative to it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "tests/foundation/OptionsFixture.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/DateTime.h"

namespace tavelmir {
namespace {

using test::OptionsFixture;

TEST_F(OptionsFixture, EmptyStoreLoadsTheDefaults) {
  auto holder = MakeHolder();
  // The base storage class holds nothing, so reads fall back to the default the loading code
  // passes in, and integers are not clamped on the way.
  TSettingsStorage empty;
  holder->LoadAll(empty);
  const TOptions& o = holder->Options;
  const TInternalOptions& in = o.Internal;
  EXPECT_EQ(in.RunCount, 0);
  EXPECT_EQ(in.LastRunVer, kProgramVersion);
  EXPECT_EQ(in.InitDir, "/home/ann/work/");
  EXPECT_EQ(in.InsertSymbol, (TInsertSymbolFormState{"Symbol", 1033, 32}));
  EXPECT_EQ(in.PasteSpec_Fmt, 49300);
  EXPECT_EQ(in.Highlight_Color, 6);
  EXPECT_EQ(in.Font_Color, 2);
  EXPECT_EQ(in.LastChkForUpd, UpdateDayNumber(2023, 3, 15));  // day 45000: not due at the first close
  EXPECT_EQ(in.FloatFmtPltRect, (TSettingsRect{874, 192, 1024, 376}));
  EXPECT_EQ(in.HelpWindow.Length, 44u);
  EXPECT_EQ(in.HelpWindow.ShowCmd, 3u);
  EXPECT_EQ(in.HelpWindow.Normal, (TSettingsRect{102, 42, 921, 725}));
  // Two numbers packed in one integer, 512 in the upper part and 512 in the lower 16 bits: 512 *
  // 65536 + 512 = 33554944.
  EXPECT_EQ(in.OpenDlgSize, 512 * 65536 + 512);
  EXPECT_EQ(in.OptionalMsgs, TSettingsBlock(32, 0));
  EXPECT_EQ(in.TOC, TGenerateTOC_Options());
  // Just the folder depends on the environment. Setting it on a default struct and comparing the
  // whole also covers the remaining members; the structs further down are checked the same way.
  TEnvelopeOptions envelopes;
  envelopes.AddrBookFldr = "/home/ann/.local/share/Tavelmir/Address Books/";
  EXPECT_EQ(in.Envelopes, envelopes);
  EXPECT_TRUE(in.ShowHotKeys);
  EXPECT_TRUE(in.MainMenu.empty());

  EXPECT_EQ(holder->MainWindow, (TMainWindowPlacement{2, 170, 128, 682, 512}));
  EXPECT_EQ(holder->FindReplace, TFindReplaceHistory());
  EXPECT_FALSE(o.SpecSymbols);
  EXPECT_TRUE(o.Maximize);
  EXPECT_EQ(o.NewDoc_Index, 1);
  EXPECT_EQ(holder->PreviewOptions, TPreviewOptions());
  EXPECT_EQ(holder->PreviewViewBars, (TViewBars{0, 1, 1, 0, 2, 1, 1, 3}));
  EXPECT_EQ(holder->DocViewBars, TViewBars());

  TGeneralOptions general;
  general.UsrName = "ann";
  EXPECT_EQ(o.General, general);
  EXPECT_EQ(o.View, TViewOptions());
  TEditOptions edit;
  edit.HyperlinkFormat[csUnderline] = 1;
  edit.HyperlinkFormat[csColor] = 2;
  EXPECT_EQ(o.Edit, edit);
  EXPECT_EQ(holder->BackupFolder, "/home/ann/.local/share/Tavelmir/Backup/");
  TLoadSaveOptions loadSave;
  loadSave.DocFolder = "/home/ann/Documents/";
  EXPECT_EQ(o.LoadSave, loadSave);
  EXPECT_EQ(o.Print, TPrintOptions());
  // This default lies far outside the 8 to 64 that stored sizes load as. It gets through because
  // this storage returns the default for an absent integer unclamped.
  EXPECT_EQ(o.Print.BookletSize, INT32_MAX);
  EXPECT_EQ(o.Calculator, TCalculatorOptions());
  TSC_SpellCheckSystemSettings spell;
  spell.Flags = 0x0D34;  // bit 0x0040 is not set in it
  EXPECT_EQ(o.SpellCheck, spell);
  EXPECT_EQ(o.PageNum, TPageNumOptions());
  EXPECT_TRUE(SameColors(o.ColorScheme, TColorScheme()));
  EXPECT_TRUE(o.UserSchemes.empty());
  EXPECT_TRUE(o.SmrtClrs);
  EXPECT_EQ(o.AutoCorrect, TAutoCorrectFlags());
  ASSERT_EQ(o.FileExts.size(), 60u);
  EXPECT_EQ(o.FileExts.front(), "ani");
  EXPECT_EQ(o.FileExts.back(), "zip");
  EXPECT_FALSE(o.SplChkrAdds);
  TSaveAsWebOptions web;
  web.Author = "ann";
  EXPECT_EQ(o.SaveAsWeb, web);
  TClipLibraryOptions clips;
  clips.Folder = "/home/ann/.local/share/Tavelmir/Clip Library/";
  EXPECT_EQ(o.ClipLib, clips);
  EXPECT_EQ(in.FavFolder, "/home/ann/.local/share/Tavelmir/Favorites/");
  // The list starts empty; SetEveryOption gets its one entry through GetLanguageInfo.
  EXPECT_TRUE(o.DateTime.Languages.empty());
  EXPECT_EQ(o.DateTime.LastUsedDateTimeCaseFormat, 0);
  EXPECT_FALSE(o.DateTime.UpdDtTm);
  EXPECT_TRUE(holder->HotKeyOverrides.empty());
}

TEST_F(OptionsFixture, FolderDefaultsFollowWhetherTheProgramFolderIsWritable) {
  TOptionsEnvironment env = test::TestEnvironment();
  // With a writable program folder the four folder defaults lie below that folder instead of the
  // user's data folder. Switching MetricDefault off gives Measurements 1.
  env.ProgramFolderWritable = true;
  env.MetricDefault = false;
  auto holder = MakeHolder(env);
  TSettingsStorage empty;
  holder->LoadAll(empty);
  EXPECT_EQ(holder->Options.Internal.FavFolder, "/opt/tavelmir/Favorites/");
  EXPECT_EQ(holder->BackupFolder, "/opt/tavelmir/Backup/");
  EXPECT_EQ(holder->Options.ClipLib.Folder, "/opt/tavelmir/Clip Library/");
  EXPECT_EQ(holder->Options.Internal.Envelopes.AddrBookFldr, "/opt/tavelmir/Address Books/");
  EXPECT_EQ(holder->Options.General.Measurements, 1);

  // Saved empty while equal to the default; another folder is kept.
  holder->Options.ClipLib.Folder = "/srv/clips/";
  TIniFile writer("", true);
  holder->SaveOptions(holder->Options, writer);
  auto reader = test::IniReader(test::IniText(writer));
  // Must be set before the first OpenSection, so that short names such as "Internal" find the full
  // section names that were written.
  reader->KeyPrefix = kOptionsKeyPrefix;
  reader->OpenSection("Internal");
  // The fallback "absent" tells a key holding empty text from a key that was not written. Getting
  // "" back proves that the key is there and carries no path.
  EXPECT_EQ(reader->ReadString("FavFolder", "absent"), "");
  reader->OpenSection("LoadSave");
  EXPECT_EQ(reader->ReadString("BackupFolder", "absent"), "");
  reader->OpenSection("Internal\\Envelopes");
  EXPECT_EQ(reader->ReadString("AddrBookFldr", "absent"), "");
  reader->OpenSection("ClipLib");
  EXPECT_EQ(reader->ReadString("Folder", "absent"), "/srv/clips/");
}

// Every option set away from its default, then saved and loaded again.
void SetEveryOption(TOptionsHolder& h) {
  // Each value has to differ from its default and also lie within what the load accepts, or the
  // comparison fails though nothing was lost. DocsToKeep sits on its limit of 30, the envelope
  // width 10000 is above the minimum 1440, and BookletSize 32 is between 8 and 64. A new option
  // needs a line here and one in ExpectSameOptions: left at its default, it would compare equal
  // even if it were not stored.
  TOptions& o = h.Options;
  TInternalOptions& in = o.Internal;
  in.RunCount = 12;
  in.StyleListViewKind = 1;
  in.AdviseAtStartUp = false;
  in.SavePict_Index = 17;
  in.SavePict_Web_Index = 4711;
  in.BkmkSort = 0;
  in.LastFntScaleFactor = 150;
  in.PasteSpec_Fmt = -5;
  in.ApplyTemplatePreview = false;
  in.LastUsedDocTemplate = "Letter.rtf";
  in.Highlight_Color = 16;
  in.Font_Color = 0;
  in.LastChkForUpd = 44000;
  in.ChkForUpdts = false;
  in.FloatFmtPlt = true;
  in.FloatFmtPltVsbl = false;
  in.FloatFmtPltRect = {10, 20, 400, 500};
  in.HelpWindow.ShowCmd = 1;
  // The negative coordinate must keep its sign through both stores.
  in.HelpWindow.Normal = {-5, 6, 700, 800};
  in.OpenDlgPreview = 0;
  in.TemplateDlgPreview = 1;
  in.OpenDlgSize = 600 * 65536 + 400;
  in.FavFolder = "/home/ann/fav/";
  // Longer than the default 32 bytes, with the last byte set, so a load that cuts the block to 32
  // is noticed.
  in.OptionalMsgs = TSettingsBlock(40, 0);
  in.OptionalMsgs[0] = 1;
  in.OptionalMsgs[39] = 0xAB;
  // Filled by position, like the other brace lists here. Reordering the members of such a struct
  // can shift values without a compile error when the types convert.
  in.TOC = {false, false, -1, 9, false, "Contents", "toc.rtf", 0, 0};
  TEnvelopeOptions& e = in.Envelopes;
  e.AddrBookFldr = "/home/ann/books/";
  e.LastAddrBook = "Friends";
  e.LastAddr = "Bob";
  e.OmitRetAddr = true;
  e.RetAddr = "1 Road";
  e.Width = 10000;
  e.Height = 6000;
  e.DA_Left = 3000;
  e.DA_Top = 6000;
  e.RA_Left = 500;
  e.RA_Top = 1500;
  e.FeedMethod = 2;
  e.FeedFace = true;
  // 1204 characters with a blank near the end, so a shortened or trimmed value compares unequal.
  e.AddrFont = std::string(1200, 'f') + " end";
  e.DevMode = {1, 2, 3};
  // Leading zero bytes, so code that took the block for zero-terminated text would lose the 9.
  e.DevNames = {0, 0, 9};
  in.MainMenu = {7, 7, 7, 7};
  in.ShowHotKeys = false;
  o.SpecSymbols = true;
  o.Maximize = false;
  // Comes back only while the document counter continues; with NewDocsContNum stored as 0 the load
  // gives 1 instead.
  o.NewDoc_Index = 42;
  TGeneralOptions& g = o.General;
  g.NewDocAtStartUp = false;
  g.ShowSplash = false;
  g.AlwaysShowTemplWnd = true;
  g.FullPaths = false;
  g.OfferDocProp = true;
  g.DocsToKeep = 30;
  g.Measurements = 4;
  g.Templates.DefDocFmt = 2;
  g.Templates.Template = {"a.rtf", "b.rtf", "c.rtf", "d.rtf", "e.rtf", "f.rtf"};
  g.FavFonts = true;
  g.UpdFlds = false;
  g.UsrName = "Ann Example";
  o.View = {1, 7, 0, 1, 0, 0, 0, 1, 0, 4, false, 0};
  TEditOptions& ed = o.Edit;
  ed.ReplaceSel = ed.DragDrop = ed.GroupUndo = ed.UndoAfterSave = false;
  ed.FindWordAtCursor = ed.SelWholeWords = ed.WiseCutPaste = ed.FmtWithoutSel = false;
  ed.TreatURLsAsWords = ed.ClickType = false;
  ed.StepLikeColumns = ed.DiscrVerScroll = true;
  ed.HyperlinkFormat[csUnderline] = 11;
  ed.HyperlinkFormat[csColor] = 9;
  TLoadSaveOptions& l = o.LoadSave;
  l.SuperCmpctSave = l.GetFileNameFromDoc = false;
  l.SaveCaretPos = l.CreateBackup = true;
  l.Backup_MaxFiles = 9;
  l.Backup_SepFolders = false;
  l.Backup_MinDiff = 16;
  l.Backup_MaxAmount = 99;
  l.AutoSave = 120;
  l.DocFolder = "/home/ann/texts/";
  l.ReuseEncPass = 3;
  l.OpenHLinksInPlace = true;
  o.Print = {false, true, "duplex", 32, false, {4, 5}, {6}};
  o.Calculator = {false, false, 18, 1, 0, 97};
  // Loading clears bit 0x40, so a value holding it could not come back unchanged. 0x1234 does not
  // contain the bit, and the mask keeps that true if the number is edited.
  o.SpellCheck.Flags = 0x1234 & ~0x40;
  o.SpellCheck.SuggestQuality = 2;
  o.PageNum = {0, 4, false};
  o.ColorScheme.LoadFromText("00112233FFFFFFFF00445566");
  TColorScheme mine;
  mine.Name = "Mine";
  // One changed colour in the first scheme and none in the second shows up schemes that get mixed
  // or swapped.
  mine.Colors[12] = 0x00ABCDEF;
  TColorScheme yours;
  yours.Name = "Yours";
  o.UserSchemes = {mine, yours};
  o.SmrtClrs = false;
  o.AutoCorrect = {false, false, false, false, false, false, false, false, false};
  o.FileExts = {"abc", "xyz"};
  o.SplChkrAdds = true;
  o.SaveAsWeb = {"key words", "A. Author", false, 0x00FF00, "back.png", true, 3};
  o.ClipLib = {"/home/ann/clips/", true, false, "clip1", false, "/t/", "/g/", true, false};
  o.DateTime.UpdDtTm = true;
  o.DateTime.LastUsedDateTimeCaseFormat = 4;
  // The reference matters: the lines below must change the entry inside Languages, which
  // ExpectSameOptions later reads as Languages[0]. A copy would leave that entry untouched.
  auto& french = o.DateTime.GetLanguageInfo(1036);
  french.Stored = true;
  french.Overrides[30] = "HH'h'mm";
  french.DefTimeFmt = 30;

  // From here on the values sit in the holder itself, not in Options, so comparing Options alone
  // would miss them.
  h.BackupFolder = "/home/ann/backups/";
  h.PreviewOptions = {true, 250, 1};
  h.PreviewViewBars = {1, 0, 0, 1, 1, 0, 0, 6};
  // Used by the save while the peers report no frame; with a frame present, the frame's own
  // placement is stored instead.
  h.MainWindow = {0, -20, 30, 900, 700};
  h.FindReplace.Find = {"oldest", "newer", "newest"};
  h.FindReplace.Replace = {"r"};
  h.FindReplace.Flags = 200;
  h.HotKeyOverrides = {9, 8, 7};
  h.SpellCheckSystems = {"English.qsc", "French.qsc"};
}

// Takes the saved holder first and the loaded one second. Comparing group by group lets a failure
// name the group that went wrong. The first holder must have been through SetEveryOption, because
// its first language entry is read without a check.
void ExpectSameOptions(const TOptionsHolder& a, const TOptionsHolder& b) {
  const TOptions& x = a.Options;
  const TOptions& y = b.Options;
  EXPECT_EQ(x.Internal, y.Internal);
  EXPECT_EQ(x.SpecSymbols, y.SpecSymbols);
  EXPECT_EQ(x.Maximize, y.Maximize);
  EXPECT_EQ(x.NewDoc_Index, y.NewDoc_Index);
  EXPECT_EQ(x.General, y.General);
  EXPECT_EQ(x.View, y.View);
  EXPECT_EQ(x.Edit, y.Edit);
  EXPECT_EQ(x.LoadSave, y.LoadSave);
  EXPECT_EQ(x.Print, y.Print);
  EXPECT_EQ(x.Calculator, y.Calculator);
  EXPECT_EQ(x.SpellCheck, y.SpellCheck);
  EXPECT_EQ(x.PageNum, y.PageNum);
  EXPECT_TRUE(SameColors(x.ColorScheme, y.ColorScheme));
  // An ASSERT leaves just this function. Unequal sizes skip the loop, which keeps the indexing
  // valid, but the calling test runs on.
  ASSERT_EQ(x.UserSchemes.size(), y.UserSchemes.size());
  for (size_t i = 0; i < x.UserSchemes.size(); ++i) {
    EXPECT_EQ(x.UserSchemes[i].Name, y.UserSchemes[i].Name);
    EXPECT_TRUE(SameColors(x.UserSchemes[i], y.UserSchemes[i]));
  }
  EXPECT_EQ(x.SmrtClrs, y.SmrtClrs);
  EXPECT_EQ(x.AutoCorrect, y.AutoCorrect);
  EXPECT_EQ(x.FileExts, y.FileExts);
  EXPECT_EQ(x.SplChkrAdds, y.SplChkrAdds);
  EXPECT_EQ(x.SaveAsWeb, y.SaveAsWeb);
  EXPECT_EQ(x.ClipLib, y.ClipLib);
  EXPECT_EQ(x.DateTime.UpdDtTm, y.DateTime.UpdDtTm);
  EXPECT_EQ(x.DateTime.LastUsedDateTimeCaseFormat, y.DateTime.LastUsedDateTimeCaseFormat);
  ASSERT_EQ(y.DateTime.Languages.size(), 1u);
  EXPECT_EQ(y.DateTime.Languages[0]->Overrides, x.DateTime.Languages[0]->Overrides);
  // The number set in SetEveryOption, which is also the index of the override compared above.
  EXPECT_EQ(y.DateTime.Languages[0]->DefTimeFmt, 30);
  EXPECT_EQ(a.BackupFolder, b.BackupFolder);
  EXPECT_EQ(a.PreviewOptions, b.PreviewOptions);
  EXPECT_EQ(a.PreviewViewBars, b.PreviewViewBars);
  EXPECT_EQ(a.MainWindow, b.MainWindow);
  EXPECT_EQ(a.FindReplace, b.FindReplace);
  EXPECT_EQ(a.HotKeyOverrides, b.HotKeyOverrides);
  EXPECT_EQ(a.SpellCheckSystems, b.SpellCheckSystems);
  EXPECT_EQ(a.DocsToReload, b.DocsToReload);
  EXPECT_EQ(a.ReloadDocToActivate, b.ReloadDocToActivate);
}

TEST_F(OptionsFixture, SavingThenLoadingGivesBackEveryValue) {
  auto saved = MakeHolder();
  SetEveryOption(*saved);
  Peers->HasSymbolWindow = true;
  Peers->Symbol = {"Wingdings", 1031, 200};
  // The expected value is made equal to what the open symbol window reports, so the comparison
  // holds whichever of the two is written.
  saved->Options.Internal.InsertSymbol = Peers->Symbol;
  Peers->OpenFiles = {"/d/a.rtf", "/d/b.doc"};
  Peers->ActiveFile = "/d/b.doc";
  // The list is built from the peers' open files with a semicolon before each path, the first one
  // included. It is set by hand here so that the saved holder has the text to compare with.
  saved->DocsToReload = ";/d/a.rtf;/d/b.doc";
  saved->ReloadDocToActivate = "/d/b.doc";
  // InitDir is saved as the documents folder while that is in use.
  saved->Options.Internal.InitDir = saved->Options.LoadSave.DocFolder;
  TOptionsEnvironment env = test::TestEnvironment();
  // These paths need not exist on the test machine. Answering true keeps a check for existence
  // from replacing or dropping loaded names.
  env.FileExists = [](const std::string&) { return true; };

  saved->SaveToRegistry(saved->Options);
  // A new holder starts from defaults, so equal values can only have come from the store.
  auto fromRegistry = MakeHolder(env);
  auto registry = Storages->CreateRegistry();
  registry->KeyPrefix = kOptionsKeyPrefix;
  fromRegistry->LoadAll(*registry);
  SCOPED_TRACE("registry");
  ExpectSameOptions(*saved, *fromRegistry);

  saved->SaveToIniFile(saved->Options, "/opt/tavelmir/Tavelmir.ini");
  auto fromIni = MakeHolder(env);
  auto ini = Storages->CreateIniReader("/opt/tavelmir/Tavelmir.ini");
  ini->KeyPrefix = kOptionsKeyPrefix;
  fromIni->LoadAll(*ini);
  // The earlier trace is still in scope, so a failure in this half prints both marks; the "ini"
  // one tells the halves apart.
  SCOPED_TRACE("ini");
  ExpectSameOptions(*saved, *fromIni);
}

TEST_F(OptionsFixture, FrameGeometryIsSavedInScreenCoordinatesAsTheFrameGivesIt) {
  auto holder = MakeHolder();
  // With a frame present the save takes its placement from the peers and not from
  // holder->MainWindow, which still has its default here. The left edge of -1200 must come back as
  // it is, not moved to 0.
  Peers->HasFrame = true;
  Peers->Frame = {0, -1200, 40, 800, 600};  // on a monitor left of the primary one
  holder->SaveToRegistry(holder->Options);
  auto loaded = MakeHolder();
  auto registry = Storages->CreateRegistry();
  registry->KeyPrefix = kOptionsKeyPrefix;
  loaded->LoadAll(*registry);
  EXPECT_EQ(loaded->MainWindow, Peers->Frame);
}

TEST_F(OptionsFixture, MainWindowStateNeverStartsMinimisedAndSwitchesWin) {
  const std::string text = "[\\Software\\Brevimark\\Tavelmir.1_x\\Internal\\MainWnd]\r\nState=1\r\ncx=100\r\ncy=99999\r\n";
  // Builds a new holder per call, so the two command lines are tried on the same stored text
  // without affecting each other.
  auto load = [&](TOptionsCommandLine line) {
    auto holder = MakeHolder(test::TestEnvironment(), line);
    auto ini = test::IniReader(text);
    ini->KeyPrefix = kOptionsKeyPrefix;
    holder->LoadAll(*ini);
    return holder->MainWindow;
  };
  TMainWindowPlacement plain = load({});
  // The stored state 1 becomes 0, the width 100 is raised to 350 and the height 99999 is lowered
  // to 768. The Maximized switch below overrides the stored state and gives 2.
  EXPECT_EQ(plain.State, 0);
  EXPECT_EQ(plain.Width, 350);
  EXPECT_EQ(plain.Height, 768);
  TOptionsCommandLine maximized;
  maximized.Maximized = true;
  EXPECT_EQ(load(maximized).State, 2);
}

TEST_F(OptionsFixture, OutOfRangeValuesLoadClampedInBothStores) {
  const char* text =
      "[\\Software\\Brevimark\\Tavelmir.1_x\\General]\r\nDocsToKeep=99\r\nNewDocsContNum=0\r\nNewDoc_Index=50\r\n"
      "[\\Software\\Brevimark\\Tavelmir.1_x\\Internal]\r\nSavePict_Index=300\r\nOptionalMsgs=0102\r\n"
      "[\\Software\\Brevimark\\Tavelmir.1_x\\Internal\\Envelopes]\r\nWidth=100\r\n"
      "[\\Software\\Brevimark\\Tavelmir.1_x\\Print]\r\nBookletSize=10\r\n"
      "[\\Software\\Brevimark\\Tavelmir.1_x\\SpellCheck]\r\nFlags=65535\r\n"
      "[\\Software\\Brevimark\\Tavelmir.1_x\\DefDocTemplates]\r\nDefDocFmt=3\r\nTemplate2=Brouillon.rtf\r\n";
  auto ini = test::IniReader(text);
  ini->KeyPrefix = kOptionsKeyPrefix;
  auto holder = MakeHolder();
  holder->LoadAll(*ini);
  const TOptions& o = holder->Options;
  EXPECT_EQ(o.General.DocsToKeep, 30);
  EXPECT_EQ(o.NewDoc_Index, 1);  // not read while the counter does not continue
  // This is a fallback and not a clamp to an upper bound: the round trip keeps 17, so the bound
  // must be above 1.
  EXPECT_EQ(o.Internal.SavePict_Index, 1);
  EXPECT_EQ(o.Internal.Envelopes.Width, 1440);
  // 10 already lies between 8 and 64, so it is rounded down here, not clamped. The registry half
  // below shows the upper bound, where 100 becomes 64.
  EXPECT_EQ(o.Print.BookletSize, 8);
  // 65535 is 0xFFFF, and clearing bit 0x40 leaves 0xFFBF.
  EXPECT_EQ(o.SpellCheck.Flags, 0xFFBF);
  EXPECT_EQ(o.General.Templates.DefDocFmt, 0);  // Windows Write cannot be written
  // The stored name is not taken over here. In the round trip, where FileExists answers true for
  // any path, stored template names do come back.
  EXPECT_EQ(o.General.Templates.Template[2], "Plain.rtf");
  // The text 0102 gives two bytes; the load fills the block up to 32 with zeros, so code that
  // indexes it finds the full default length.
  TSettingsBlock messages(32, 0);
  messages[0] = 1;
  messages[1] = 2;
  EXPECT_EQ(o.Internal.OptionalMsgs, messages);

  auto registry = Storages->CreateRegistry();
  registry->KeyPrefix = kOptionsKeyPrefix;
  registry->OpenSection("Internal\\Envelopes");
  registry->WriteInteger("Width", 100);
  registry->OpenSection("Print");
  registry->WriteInteger("BookletSize", 100);
  registry->OpenSection("ColorScheme\\UsrSchemes");
  registry->WriteInteger("Count", INT32_MAX);  // damaged: must not stall the load
  auto fromRegistry = MakeHolder();
  fromRegistry->LoadAll(*registry);
  EXPECT_EQ(fromRegistry->Options.Internal.Envelopes.Width, 1440);
  EXPECT_EQ(fromRegistry->Options.Print.BookletSize, 64);
  // Count promises schemes but no entry was written, so the list must stay empty and not fill with
  // blank schemes.
  EXPECT_TRUE(fromRegistry->Options.UserSchemes.empty());
}

TEST_F(OptionsFixture, UserSchemesKeepTheirOrderOverRuns) {
  auto holder = MakeHolder();
  for (const char* name : {"One", "Two", "Three"}) {
    TColorScheme scheme;
    scheme.Name = name;
    holder->Options.UserSchemes.push_back(scheme);
  }
  // The second pass saves what the first one loaded. A load that appended to old entries would
  // break the size check, and a reversed order would show in the first pass, before a second
  // reversal could hide it.
  for (int run = 0; run < 2; ++run) {
    holder->SaveToRegistry(holder->Options);
    holder = MakeHolder();
    auto registry = Storages->CreateRegistry();
    registry->KeyPrefix = kOptionsKeyPrefix;
    holder->LoadAll(*registry);
    ASSERT_EQ(holder->Options.UserSchemes.size(), 3u);
    EXPECT_EQ(holder->Options.UserSchemes[0].Name, "One");
    EXPECT_EQ(holder->Options.UserSchemes[2].Name, "Three");
  }
}

TEST_F(OptionsFixture, PrintModeLeavesTheSessionToReload) {
  TOptionsCommandLine line;
  line.PrintMode = true;
  auto holder = MakeHolder(test::TestEnvironment(), line);
  Peers->OpenFiles = {"/d/printed.rtf"};
  TIniFile writer("", true);
  holder->SaveOptions(holder->Options, writer);
  auto reader = test::IniReader(test::IniText(writer));
  reader->KeyPrefix = kOptionsKeyPrefix;
  reader->OpenSection("LoadSave");
  // In print mode the key is not written at all, rather than written empty, so a list already in
  // the store is not replaced. The normal holder below has the same open file and does write it.
  EXPECT_EQ(reader->ReadString("DocsToReload", "absent"), "absent");
  auto normal = MakeHolder();
  TIniFile second("", true);
  normal->SaveOptions(normal->Options, second);
  reader = test::IniReader(test::IniText(second));
  // The reader is a new object, so the prefix has to be set again.
  reader->KeyPrefix = kOptionsKeyPrefix;
  reader->OpenSection("LoadSave");
  EXPECT_EQ(reader->ReadString("DocsToReload", "absent"), ";/d/printed.rtf");
  EXPECT_EQ(reader->ReadString("CipherStrength", "absent"), "absent");  // read only
}

}  // namespace
}  // namespace tavelmir
