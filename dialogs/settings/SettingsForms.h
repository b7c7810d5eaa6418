// Three small preference dialogs: "File Associations" (the desktop opens an
// extension with Tavelmir, or no longer), "Document Formats & Templates"
// (each format's template and the format of new documents) and "Optional
// Messages" (which messages are asked, and the answer assumed otherwise).
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/Options.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class TFileAssociations;

class TAssociateForm : public TTavelmirForm {
  Q_OBJECT

 public:
  // commit: the settings store's changes are written (after each change).
  TAssociateForm(TFileAssociations& associations, std::function<void()> commit, QWidget* parent = nullptr);

  QComboBox* FileExt1CmbBx;
  QComboBox* FileExt2CmbBx;
  QPushButton* AssocBtn;
  QPushButton* UnAssocBtn;
  QPushButton* CloseBtn;

  void AssocBtnClick();
  void UnAssocBtnClick();

 private:
  void FillAssociated();
  TFileAssociations& associations_;
  std::function<void()> commit_;
};

class TDocFmtAssocForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  // chooseTemplate: the template chooser over a name relative to the templates folder.
  TDocFmtAssocForm(const TDefaultDocTemplates& templates, std::string templatesFolder,
                   std::function<bool(std::string& name)> chooseTemplate, QWidget* parent = nullptr);

  const TDefaultDocTemplates& Record() const { return record_; }
  QListWidget* DocFmtListBox;
  QLineEdit* TemplateEdit;
  QPushButton* ChangeTemplateBtn;
  QComboBox* DocFmtComboBox;

  void DocFmtListBoxClick();

 private:
  TDefaultDocTemplates record_;
  std::string folder_;
  std::function<bool(std::string&)> chooseTemplate_;
};

class TOptionalMsgForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  // answers: one byte per message (the options' table), edited as a copy.
  explicit TOptionalMsgForm(const TSettingsBlock& answers, QWidget* parent = nullptr);

  const TSettingsBlock& Answers() const { return answers_; }
  QListWidget* ChkLstBx;
  QLabel* Lbl2;
  QComboBox* AnswerCmbBx;

  void ChkLstBxClick();
  void ChkLstBxClickCheck(QListWidgetItem* item);
  void AnswerCmbBxChange();

 private:
  int SelectedMessage() const;
  TSettingsBlock answers_;
  bool active_ = false;
};

bool ShowDocFormatsDialog(TDefaultDocTemplates& templates, const std::string& templatesFolder,
                          const std::function<bool(std::string& name)>& chooseTemplate, QWidget* parent);
bool ShowOptionalMessagesDialog(TSettingsBlock& answers, QWidget* parent);

}  // namespace tavelmir
