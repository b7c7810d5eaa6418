#pragma once

#include <functional>
#include <string>

#include "foundation/ui/TavelmirForm.h"
#include "shell/core/InsertDialogs.h"

class QLineEdit;

namespace tavelmir {

class TDocument;

// "Insert Hyperlink" / "Edit Hyperlink": the address, its screen tip and
// the text shown. The command makes the edit from the record on OK.
class THyperlinkForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  // `document` may be null (no bookmarks to choose).
  THyperlinkForm(THyperlinkRecord& record, TDocument* document);

  QLineEdit* TextEdit = nullptr;
  QLineEdit* TipEdit = nullptr;
  QLineEdit* URLEdit = nullptr;
  QPushButton* FileBtn = nullptr;
  QPushButton* BookmarkBtn = nullptr;
  QPushButton* RemoveBtn = nullptr;
  // The file dialog of "&File..."; none: Qt's open dialog. True with the chosen file.
  std::function<bool(std::string& file)> AskFile;
  // The bookmark chooser; none: the bookmarks dialog in choose mode.
  std::function<bool(std::string& name)> AskBookmark;

  void DlgButtonClick(QObject* sender) override;
  void FileClick();
  void BookmarkClick();
  void RemoveClick();

 private:
  THyperlinkRecord& record_;
  TDocument* document_;
};

// A file's path as a link from a document's folder: relative below or beside
// it, the full path when they share nothing but the root.
std::string RelativeLinkPath(const std::string& file, const std::string& documentFolder);

}  // namespace tavelmir
