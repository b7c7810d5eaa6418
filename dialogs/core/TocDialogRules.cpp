/*
 * Goes through the nine built-in table-of-contents levels, computes each style's full paragraph
 * format and reads the last stop of its tab table. Levels the template lacks are skipped and do
 * not count against right alignment.
 */
#include "dialogs/core/TocDialogRules.h"

#include "document/model/Document.h"
#include "editing/fields/TableOfContents.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {

TTocTemplateLook TocLookOfTemplate(TDocument& document) {
  TTocTemplateLook look;
  const TStyleList& styles = document.StyleList();
  bool everyHasTabs = true;
  for (int32_t level = 0; level < 9; ++level) {
    const int32_t index = styles.IndexOfBuiltIn(kBuiltInToc1 + level);
    if (index < 0) continue;
    look.AnyStyle = true;
    TCharFormat chars;
    TParFormat paragraph;
    ComputeStyleAttrs(styles[index], chars, paragraph, 0);
    const int32_t table = paragraph[psTabTable];
    const TTabManager& tabs = document.TabManager();
    // A style without usable stops rules out right alignment, but the other levels still supply
    // the leader.
    if (table == kMixed || !tabs.IsValidIndex(table) || tabs.Table(table).Count() == 0) {
      everyHasTabs = false;
      continue;
    }
    TTabStopInfo last;
    UnpackTabStop(tabs.Table(table).Stops.back(), last);
    if (!look.LeaderFound) {
      look.LeaderFound = true;
      look.Leader = last.Leader;
    } else if (look.Leader != last.Leader) {
      // Once mixed, it stays mixed: leaders 1, 2, 1 give 1, then 255, and the third differs from
      // 255 again.
      look.Leader = kMixedTocLeader;
    }
  }
  look.RightAlign = look.AnyStyle && everyHasTabs;
  return look;
}

}  // namespace tavelmir
