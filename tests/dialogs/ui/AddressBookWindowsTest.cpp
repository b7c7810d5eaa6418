#include "dialogs/insert/ProgramAddressBookWindows.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commandbars/core/ClipLibPanelRules.h"
#include "dialogs/insert/AddressBookForms.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "platform/Drives.h"
#include "platform/fake/FakeMessageDialog.h"
#include "support/TestPaths.h"
#include "support/WhenShown.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Items(const QListWidget& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.count(); ++i) items.push_back(list.item(i)->text().toStdString());
  return items;
}

std::vector<std::string> Items(const QComboBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.count(); ++i) items.push_back(list.itemText(i).toStdString());
  return items;
}

std::vector<std::string> Titles(const std::vector<TEnvAddress>& list) {
  std::vector<std::string> titles;
  for (const TEnvAddress& a : list) titles.push_back(a.Title);
  return titles;
}

void ClickButton(TStandardDialogForm& form, TDlgButtonKind kind) { form.DlgButtons()->Button(kind)->click(); }

// Fills the one-address dialog and clicks OK (or Cancel).
void AnswerAddress(const std::string& title, const std::string& lines, TDlgButtonKind kind = dbkOK) {
  test::WhenShown<TEditAddrForm>([=](TEditAddrForm& form) {
    form.AddrNameEdt->setText(QString::fromStdString(title));
    form.AddrMemo->setPlainText(QString::fromStdString(lines));
    ClickButton(form, kind);
  });
}

class TMountPoints final : public IDriveInfo {
 public:
  std::string Mounted;
  bool IsOnRemovableDrive(const std::string&) const override { return false; }
  bool IsMountPoint(const std::string& folder) const override { return folder == "/" || folder == Mounted; }
};

class AddressBookWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallMessageBoxes(&Boxes);
    Root = test::MakeScratchDir("address-books");
    Folder = Root + "/books/";
    fs::create_directories(Folder);
    Options.AddrBookFldr = Folder;
    TAddressBookServices services;
    services.Options = &Options;
    Windows = std::make_unique<TProgramAddressBookWindows>(std::move(services));
  }
  void TearDown() override {
    InstallMessageBoxes(nullptr);
    SetDriveInfo(nullptr);
  }
  std::string Book(const std::string& name, const std::string& text) {
    const std::string file = Folder + name + ".txt";
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  TFakeMessageDialog Messages;
  TMessageBoxes Boxes{Messages};
  std::string Root, Folder;
  TEnvelopeOptions Options;
  std::unique_ptr<TProgramAddressBookWindows> Windows;
};

TEST_F(AddressBookWindowsTest, EditorOkWritesTheBookAsUtf8AndCancelLeavesItAlone) {
  const std::string text = "Work\r\n2 Street\r\n";
  const std::string file = Book("Friends", text);
  const auto addHome = [&](TDlgButtonKind kind) {
    test::WhenShown<TEditAddrBookFrm>([&, kind](TEditAddrBookFrm& form) {
      EXPECT_EQ(form.windowTitle().toStdString(), "Edit Address Book - Friends");
      EXPECT_FALSE(form.BookPanel->isVisibleTo(&form));
      AnswerAddress("M\xC3\xBCller", "Stra\xC3\x9F" "e 1\n\nBerlin");
      form.NewBtnClick();
      EXPECT_EQ(Items(*form.AddrLstBx), (std::vector<std::string>{"M\xC3\xBCller", "Work"}));
      EXPECT_EQ(form.AddrLstBx->selectedItems().size(), 1);
      EXPECT_EQ(form.AddrLstBx->currentRow(), 0);
      EXPECT_EQ(form.AddrMemo->toPlainText().toStdString(), "Stra\xC3\x9F" "e 1\n \nBerlin");
      ClickButton(form, kind);
    });
    Windows->EditAddressBook(file, nullptr);
  };
  addHome(dbkCancel);
  EXPECT_EQ(Read(file), text);
  addHome(dbkOK);
  EXPECT_EQ(Read(file), "M\xC3\xBCller\r\nStra\xC3\x9F" "e 1\r\n \r\nBerlin\r\n\r\nWork\r\n2 Street\r\n");
}

TEST_F(AddressBookWindowsTest, TheChooserReturnsEntriesInListOrderAndRemembersTheBookAndTheAddress) {
  Book("Alpha", "Zed\nZ Road\n\nAmy\nA Road\n\nBob\nB Road\n");
  const std::string beta = Book("sub/Beta", "Cat\nC Road\n");
  Options.LastAddrBook = beta;
  std::vector<TEnvAddress> chosen{{"stale", "x"}};
  // Cancel: nothing chosen, nothing remembered.
  test::WhenShown<TEditAddrBookFrm>([](TEditAddrBookFrm& form) { ClickButton(form, dbkCancel); });
  EXPECT_FALSE(Windows->ChooseAddresses("", chosen, true, nullptr));
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(Options.LastAddrBook, beta);
  test::WhenShown<TEditAddrBookFrm>([](TEditAddrBookFrm& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Choose Addresses");
    EXPECT_EQ(Items(*form.BookCmbBx), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(form.BookCmbBx->currentIndex(), 1);  // the last book chosen
    EXPECT_FALSE(form.NewBtn->isVisibleTo(&form));
    form.BookCmbBx->setCurrentIndex(0);
    emit form.BookCmbBx->activated(0);
    ASSERT_EQ(Items(*form.AddrLstBx), (std::vector<std::string>{"Amy", "Bob", "Zed"}));
    // Zed first, then Amy: the answer still comes in list order.
    form.AddrLstBx->clearSelection();
    form.AddrLstBx->item(2)->setSelected(true);
    form.AddrLstBx->item(0)->setSelected(true);
    EXPECT_FALSE(form.AddrMemo->isEnabled());  // two selected: no single address to show
    ClickButton(form, dbkOK);
  });
  EXPECT_TRUE(Windows->ChooseAddresses("", chosen, true, nullptr));
  EXPECT_EQ(Titles(chosen), (std::vector<std::string>{"Amy", "Zed"}));
  EXPECT_EQ(chosen[0].Address, "A Road");
  EXPECT_EQ(Options.LastAddrBook, Folder + "Alpha.txt");
  // A single choice opens on the book and the address chosen last, and is remembered.
  Options.LastAddr = "Bob";
  test::WhenShown<TEditAddrBookFrm>([](TEditAddrBookFrm& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Choose Address From Address Book");
    EXPECT_FALSE(form.HintLbl->isVisibleTo(&form));
    EXPECT_EQ(form.AddrLstBx->currentItem()->text().toStdString(), "Bob");
    EXPECT_EQ(form.AddrMemo->toPlainText().toStdString(), "B Road");
    form.AddrLstBx->setCurrentRow(2);
    ClickButton(form, dbkOK);
  });
  EXPECT_TRUE(Windows->ChooseAddresses("", chosen, false, nullptr));
  EXPECT_EQ(Titles(chosen), (std::vector<std::string>{"Zed"}));
  EXPECT_EQ(Options.LastAddr, "Zed");
}

TEST_F(AddressBookWindowsTest, AnEmptyBookDisablesOkInTheChooser) {
  Book("Empty", "");
  test::WhenShown<TEditAddrBookFrm>([](TEditAddrBookFrm& form) {
    EXPECT_EQ(Items(*form.AddrLstBx), (std::vector<std::string>{kNoAddresses}));
    EXPECT_FALSE(form.AddrLstBx->isEnabled());
    EXPECT_FALSE(form.DlgButtons()->Button(dbkOK)->isEnabled());
    ClickButton(form, dbkCancel);
  });
  std::vector<TEnvAddress> chosen;
  EXPECT_FALSE(Windows->ChooseAddresses("", chosen, true, nullptr));
}

TEST_F(AddressBookWindowsTest, ImportOffersTheOtherBooksOnlyAndAppendsWhatWasChosen) {
  const std::string mine = Book("Mine", "Amy\nA Road\n");
  // With one book there is nothing to import from.
  test::WhenShown<TEditAddrBookFrm>([](TEditAddrBookFrm& form) {
    form.ImportBtnClick();
    ClickButton(form, dbkCancel);
  });
  Windows->EditAddressBook(mine, nullptr);
  ASSERT_EQ(Messages.Requests.size(), 1u);
  EXPECT_EQ(Messages.Requests[0].Text, "Sorry but no other address book is available.");
  // Written by an older program in Windows-1252: imported, the entries are written in UTF-8.
  Book("Theirs", "Amy\nA ROAD\n\nB\xF6" "b\nB Road\n\nCat\nC Road\n");
  Book("Others", "Dan\nD Road\n");
  test::WhenShown<TEditAddrBookFrm>([](TEditAddrBookFrm& editor) {
    test::WhenShown<TEditAddrBookFrm>([](TEditAddrBookFrm& chooser) {
      EXPECT_EQ(Items(*chooser.BookCmbBx), (std::vector<std::string>{"Others", "Theirs"}));
      chooser.BookCmbBx->setCurrentIndex(1);
      emit chooser.BookCmbBx->activated(1);
      chooser.AddrLstBx->selectAll();
      ClickButton(chooser, dbkOK);
    });
    editor.ImportBtnClick();
    // Amy's address differs only in case: one Amy.
    EXPECT_EQ(Items(*editor.AddrLstBx), (std::vector<std::string>{"Amy", "B\xC3\xB6" "b", "Cat"}));
    EXPECT_EQ(editor.AddrLstBx->currentRow(), 2);
    EXPECT_EQ(editor.AddrLstBx->selectedItems().size(), 1);
    ClickButton(editor, dbkOK);
  });
  Windows->EditAddressBook(mine, nullptr);
  EXPECT_EQ(Read(mine), "Amy\r\nA Road\r\n\r\nB\xC3\xB6" "b\r\nB Road\r\n\r\nCat\r\nC Road\r\n");
}

TEST_F(AddressBookWindowsTest, ModifyAndDeleteActOnTheChosenEntries) {
  const std::string file = Book("Book", "Amy\nA Road\n\nBob\nB Road\n\nCat\nC Road\n");
  test::WhenShown<TEditAddrBookFrm>([this](TEditAddrBookFrm& form) {
    form.AddrLstBx->setCurrentRow(1);
    test::WhenShown<TEditAddrForm>([](TEditAddrForm& edit) {
      EXPECT_EQ(edit.windowTitle().toStdString(), "Modify Address");
      EXPECT_EQ(edit.AddrNameEdt->text().toStdString(), "Bob");
      edit.AddrNameEdt->setText("Amy");  // taken: numbered
      ClickButton(edit, dbkOK);
    });
    form.ModifyBtnClick();
    EXPECT_EQ(Items(*form.AddrLstBx), (std::vector<std::string>{"Amy", "Amy (2)", "Cat"}));
    EXPECT_EQ(form.AddrLstBx->currentRow(), 1);
    Messages.Click(mbNo);
    form.DeleteBtnClick();
    EXPECT_EQ(form.AddrLstBx->count(), 3);
    Messages.Click(mbYes);
    form.DeleteBtnClick();
    EXPECT_EQ(Items(*form.AddrLstBx), (std::vector<std::string>{"Amy", "Cat"}));
    ClickButton(form, dbkOK);
  });
  Windows->EditAddressBook(file, nullptr);
  EXPECT_EQ(Messages.Requests.at(0).Text, "Are you sure that you want to delete the selected address(es)?");
  EXPECT_EQ(Titles(LoadAddressBook(file)), (std::vector<std::string>{"Amy", "Cat"}));
}

TEST_F(AddressBookWindowsTest, TheAddressDialogRefusesAMissingTitleOrAddress) {
  struct TCase {
    const char* Title;
    const char* Lines;
    const char* Message;
  } cases[] = {
      {"", "1 Road", "Please specify address title."},
      {"Home", "\n\n", "Please specify address."},
  };
  for (const TCase& c : cases) {
    test::WhenShown<TEditAddrForm>([&](TEditAddrForm& form) {
      EXPECT_EQ(form.windowTitle().toStdString(), "New Address");
      form.AddrNameEdt->setText(c.Title);
      form.AddrMemo->setPlainText(c.Lines);
      ClickButton(form, dbkOK);
      EXPECT_TRUE(form.isVisible()) << c.Message;
      ClickButton(form, dbkCancel);
    });
    std::string title, address;
    EXPECT_FALSE(Windows->EditAddress(title, address, nullptr, nullptr));
    ASSERT_FALSE(Messages.Requests.empty());
    EXPECT_EQ(Messages.Requests.back().Text, c.Message);
  }
}

TEST_F(AddressBookWindowsTest, WithoutBooksTheQuestionOffersTheManager) {
  Messages.Click(mbNo);
  EXPECT_FALSE(Windows->CheckAddressBooksAvailable(nullptr));
  ASSERT_EQ(Messages.Requests.size(), 1u);
  EXPECT_EQ(Messages.Requests[0].Text,
            "No address books are currently available.\nCreating Address Books is easy with the Address Book "
            "Editor.\nWould you like to launch the Address Book Editor right now?");
  Messages.Click(mbYes);
  bool shown = false;
  test::WhenShown<TManageAddrBookFrm>([&](TManageAddrBookFrm& form) {
    shown = true;
    EXPECT_TRUE(Windows->ManagerOpen());
    EXPECT_EQ(Items(*form.AvailLstBx), (std::vector<std::string>{kNoAddressBooks}));
    EXPECT_FALSE(form.EditBtn->isEnabled());
    form.CloseBtn->click();
  });
  EXPECT_FALSE(Windows->CheckAddressBooksAvailable(nullptr));  // the state before the question
  EXPECT_TRUE(shown);
  EXPECT_FALSE(Windows->ManagerOpen());
  Book("One", "");
  EXPECT_TRUE(Windows->CheckAddressBooksAvailable(nullptr));
  EXPECT_EQ(Messages.Requests.size(), 2u);
}

TEST_F(AddressBookWindowsTest, TheManagerMakesBooksOnlyInItsFolderAndDeletesAfterAsking) {
  std::vector<std::string> proposals;
  std::vector<std::string> answers{Root + "/elsewhere.txt", Folder + "sub/deep.txt", Folder + "My Address Book 1",
                                   Folder + "Family"};
  Windows->Services().AskNewBookFile = [&](QWidget*, const std::string& proposed) {
    proposals.push_back(proposed);
    const std::string answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  const std::string first = Book("My Address Book 1", "Amy\nA Road\n");
  test::WhenShown<TManageAddrBookFrm>([&](TManageAddrBookFrm& form) {
    EXPECT_EQ(form.FldrEdt->text().toStdString(), Folder);
    // A folder the field cannot show whole is the field's hint.
    form.resize(120, form.height());
    EXPECT_EQ(form.FldrEdt->toolTip().toStdString(), Folder);
    // A name typed without ".txt" that becomes an existing book is asked about.
    Messages.Click(mbNo);
    form.NewBtnClick();
    EXPECT_EQ(Read(first), "Amy\nA Road\n");
    form.NewBtnClick();
    EXPECT_EQ(Items(*form.AvailLstBx), (std::vector<std::string>{"Family", "My Address Book 1"}));
    EXPECT_EQ(form.SelectedBook(), Folder + "Family.txt");
    Messages.Click(mbNo);
    form.DeleteBtnClick();
    EXPECT_TRUE(fs::exists(Folder + "Family.txt"));
    Messages.Click(mbYes);
    form.DeleteBtnClick();
    EXPECT_EQ(Items(*form.AvailLstBx), (std::vector<std::string>{"My Address Book 1"}));
    EXPECT_EQ(form.SelectedBook(), Folder + "My Address Book 1.txt");
    form.CloseBtn->click();
  });
  Windows->ShowAddressBooks(nullptr);
  ASSERT_EQ(proposals.size(), 4u);
  EXPECT_EQ(proposals[0], Folder + "My Address Book 2.txt");
  const std::string refusal = "All Address Books should be saved to their assigned folder:\n\"" + Folder + "\"";
  EXPECT_EQ(Messages.Requests.at(0).Text, refusal);
  EXPECT_EQ(Messages.Requests.at(1).Text, refusal);
  EXPECT_EQ(Messages.Requests.at(2).Text, "\"" + first + "\" already exists.\nDo you want to replace it?");
  EXPECT_FALSE(fs::exists(Root + "/elsewhere.txt"));
  EXPECT_FALSE(fs::exists(Folder + "Family.txt"));
  EXPECT_EQ(Messages.Requests.at(3).Text, "Are you sure that you want to delete the selected Address Book?");
}

// The root and every mount point count as drive roots; the move goes through the checked transfer.
TEST_F(AddressBookWindowsTest, BrowseRefusesDriveRootsAndMovesTheBooksLeavingTheOldFolderEmpty) {
  auto mounts = std::make_shared<TMountPoints>();
  mounts->Mounted = Root + "/usb";
  SetDriveInfo(mounts);
  Book("Friends", "Amy\nA Road\n");
  Book("sub/Club", "Bob\nB Road\n");
  const std::string target = Root + "/moved";
  std::vector<std::string> answers{"/", Root + "/usb/", target};
  std::vector<std::string> titles;
  Windows->Services().BrowseFolder = [&](QWidget*, const std::string& title, const std::string&) {
    titles.push_back(title);
    const std::string answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  struct TMove final : IChangeSystemFolderQuestion {
    TFolderFilesAnswer Ask(const std::string&, const std::string&) override { return {TFolderFilesChoice::Move, false}; }
  } move;
  Windows->Services().FolderQuestion = &move;
  test::WhenShown<TManageAddrBookFrm>([&](TManageAddrBookFrm& form) {
    form.BrowseBtnClick();
    EXPECT_EQ(form.FldrEdt->text().toStdString(), target + "/");
    EXPECT_EQ(Items(*form.AvailLstBx), (std::vector<std::string>{"Club", "Friends"}));
    form.CloseBtn->click();
  });
  Windows->ShowAddressBooks(nullptr);
  EXPECT_EQ(titles.at(0), "Choose a folder for your Address Books:");
  ASSERT_EQ(Messages.Requests.size(), 2u);
  for (const TMessageDialogRequest& request : Messages.Requests) EXPECT_EQ(request.Text, kAddressBookFolderAtRoot);
  EXPECT_EQ(Options.AddrBookFldr, target + "/");
  EXPECT_TRUE(fs::exists(target + "/sub/Club.txt"));
  EXPECT_TRUE(fs::is_directory(Folder));
  EXPECT_TRUE(fs::is_empty(Folder));
}

TEST_F(AddressBookWindowsTest, AnAbsentDeliveryAddressIsOfferedAndAddedToTheChosenBook) {
  Book("Friends", "Amy\r\nA Road\r\nTown\r\n");
  const std::string work = Book("Work", "");
  // Known (without case): no question.
  Windows->OfferToSaveDeliveryAddress("a road\r\ntown", nullptr);
  EXPECT_TRUE(Messages.Requests.empty());
  Messages.Click(mbNo);
  Windows->OfferToSaveDeliveryAddress("B Road\r\nCity", nullptr);
  ASSERT_EQ(Messages.Requests.size(), 1u);
  EXPECT_NE(Messages.Requests[0].Text.find("B Road\nCity\n\nThis address is absent"), std::string::npos)
      << Messages.Requests[0].Text;
  EXPECT_EQ(Read(work), "");
  Messages.Click(mbYes);
  test::WhenShown<TEditAddrForm>([](TEditAddrForm& form) {
    EXPECT_TRUE(form.BookPanel->isVisibleTo(&form));
    EXPECT_EQ(Items(*form.BookCmbBx), (std::vector<std::string>{"Friends", "Work"}));
    EXPECT_EQ(form.AddrMemo->toPlainText().toStdString(), "B Road\nCity");
    form.BookCmbBx->setCurrentIndex(1);
    form.AddrNameEdt->setText("Bob");
    ClickButton(form, dbkOK);
  });
  Windows->OfferToSaveDeliveryAddress("B Road\r\nCity", nullptr);
  EXPECT_EQ(Read(work), "Bob\r\nB Road\r\nCity\r\n");
}

}  // namespace
}  // namespace tavelmir
