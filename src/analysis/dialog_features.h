#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/analysis_features.h"

namespace quarn {

// The border of a group analysis's dialog: without minimize and maximize
// buttons, the same with a fixed size, or the ordinary sizable border with
// both buttons.
enum class DialogBorder { NoMinMax, FixedNoMinMax, SizableWithMinMax };

// A dialog's size in twips, 1440 to the inch.
struct TwipsSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The group analyses' dialogs are about one and a quarter times as wide as high.
inline constexpr TwipsSize kGroupDialogSize{8400, 6720};

// What an analysis's dialog is: its objectName and caption, its border and
// size, and the controls it has beyond those every dialog of its kind has.
// The descriptive analyses' dialogs are always of their fixed size.
struct DialogFeatures {
  std::string_view form_name;
  std::string_view caption;
  DialogBorder border = DialogBorder::NoMinMax;
  TwipsSize size = kGroupDialogSize;
  // The group "Purification and adjustment" with these flag rules, and
  // "Stratify by rest score"; none: the dialog has neither.
  std::optional<FlagRules> dif_options = std::nullopt;
  bool effect_sizes = false;  // the check box "Effect sizes"
  bool focal_list = false;    // the list of focal values with its Add and Remove buttons
  bool logistic_test = false;  // the group "Test": likelihood ratio or Wald
  bool logistic_type = false;  // the group "DIF type": uniform, non-uniform or both
  // The frame "Select Stratifying" with the matching choices, the stratum
  // size and "Print strata"; without them each item is matched on its rest
  // score.
  bool stratifying = true;
  bool sibtest_options = false;  // the group "SIBTEST"
};

}  // namespace quarn
