#pragma once

// tvdump --render: one page of a loaded document painted as the document
// window paints it, written as a PNG file.

#include <cstdint>
#include <string>

namespace tavelmir {

class TDocument;

// page is 1-based; zoom in percent. Returns the exit code (0 written, 1 failed).
int RenderPageToPng(TDocument& document, int32_t page, int32_t zoom, const std::string& outName);

// Fonts, images and printers need a Qt application; without a display it runs offscreen.
void EnsureGuiApplication();
// Ends it before the program's statics go: Qt frees the font engine's
// per-thread data only while its own globals still stand.
void EndGuiApplication();
// The document laid out and paginated as the window shows it, page fields updated.
void PrepareForPainting(TDocument& document);

}  // namespace tavelmir
