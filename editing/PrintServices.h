#pragma once

// The print services over editing and the file formats: the selection saved
// as RTF and read back into a scratch document (with its fields and pictures,
// and the headers and footers of the sections whose end it takes, as the
// range writer keeps them), fields updated as one edit.

namespace tavelmir {

// Installs them (document/printing/PrintServices.h).
void InstallPrintServices();

}  // namespace tavelmir
