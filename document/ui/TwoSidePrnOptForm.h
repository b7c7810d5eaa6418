#pragma once

// The wizard that records how a printer prints two-sided: a duplex unit (and
// its binding), or, for manual passes, which side of the input tray's sheets
// it prints and how it delivers them.

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <string>

#include "document/printing/TwoSidedSettings.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class TTwoSidePrnOptFrm : public TTavelmirForm {
  Q_OBJECT

 public:
  enum TPage { pgMain = 0, pgInput = 1, pgOutput = 2, pgDuplex = 3 };

  TTwoSidePrnOptFrm(const std::string& printer, const TTwoSidedSettings& settings, QWidget* parent = nullptr);

  TTwoSidedSettings Settings() const;
  int CurrentPage() const { return Pages->currentIndex(); }

  QStackedWidget* Pages;
  QLabel* TopLabel;
  QRadioButton *NotDuplexRadio, *DuplexRadio;
  QRadioButton *FrontRadio, *ReverseRadio;
  QRadioButton *FaceUpRadio, *FaceDownRadio;
  QRadioButton *BookRadio, *TabletRadio;
  QPushButton *BackBtn, *NextBtn, *CancelBtn, *HelpBtn;

 private:
  void Next();
  void Back();
  void Update();
};

// Runs the wizard; on OK the settings are changed.
bool ExecuteTwoSidedWizard(const std::string& printer, TTwoSidedSettings& settings);

}  // namespace tavelmir
