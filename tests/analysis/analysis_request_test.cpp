#include "analysis/analysis_request.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quarn {
namespace {

AnalysisChoices ValidChoices() {
  AnalysisChoices choices;
  choices.checked_items = {1, 2, 3};
  choices.group_var = 4;
  choices.reference_text = "1";
  choices.focal_text = "2";
  return choices;
}

std::string FormatValue(float value) { return std::to_string(static_cast<int>(value)); }

std::string MessageText(const AnalysisChoices& choices) {
  const std::variant<AnalysisRequest, Message> checked = ValidateRequest(choices);
  const Message* message = std::get_if<Message>(&checked);
  if (message == nullptr) return "<accepted>";
  EXPECT_EQ(message->title, "Analysis Error");
  return message->text;
}

// Each row breaks the choices in one more way than the row below it, so that
// the first message of the fixed order must win over every later one.
TEST(ValidateRequest, ReportsTheFirstProblemInTheFixedOrder) {
  struct Case {
    const char* expected;
    std::function<void(AnalysisChoices&)> spoil;
  };
  auto bad_size = [](AnalysisChoices& c) { c.stratum_size_text = "0"; };
  auto no_strat_var = [=](AnalysisChoices& c) {
    bad_size(c);
    c.stratify_by_external = true;
    c.strat_var = 0;
  };
  auto bad_focal = [=](AnalysisChoices& c) {
    no_strat_var(c);
    c.focal_text = "x";
  };
  auto bad_reference = [=](AnalysisChoices& c) {
    bad_focal(c);
    c.reference_text = "";
  };
  auto no_group = [=](AnalysisChoices& c) {
    bad_reference(c);
    c.group_var = 0;
  };
  auto no_items = [=](AnalysisChoices& c) {
    no_group(c);
    c.checked_items.clear();
  };
  const std::vector<Case> cases = {
      {"At least one item must be selected.", no_items},
      {"A grouping variable must be selected.", no_group},
      {"The reference group value provided is not valid.", bad_reference},
      {"The focal group value provided is not valid.", bad_focal},
      {"An external stratifying variable must be selected.", no_strat_var},
      {"The stratum size value provided is not valid.", bad_size},
  };
  for (const Case& c : cases) {
    AnalysisChoices choices = ValidChoices();
    c.spoil(choices);
    EXPECT_EQ(MessageText(choices), c.expected);
  }
}

TEST(ValidateRequest, GroupValuesMustBeValidNumberTexts) {
  struct Case {
    const char* text;
    bool valid;
    float value;
  };
  // A valid number text: its value read by the locale equals its leading
  // number ("." locale in tests). 1e1 is 10, blanks around are allowed.
  const std::vector<Case> cases = {
      {"abc", false, 0.0f}, {"", false, 0.0f},   {"1,5", false, 0.0f},  {"1.5x", false, 0.0f},
      {"1 000", false, 0.0f}, {" 2 ", true, 2.0f}, {"2.0", true, 2.0f}, {"1e1", true, 10.0f},
      {"-3", true, -3.0f},  {"0.1", true, 0.1f},
  };
  for (const Case& c : cases) {
    // The other group's value is one no case text equals.
    AnalysisChoices reference = ValidChoices();
    reference.reference_text = c.text;
    reference.focal_text = "7";
    AnalysisChoices focal = ValidChoices();
    focal.focal_text = c.text;
    focal.reference_text = "7";
    if (!c.valid) {
      EXPECT_EQ(MessageText(reference), "The reference group value provided is not valid.") << c.text;
      EXPECT_EQ(MessageText(focal), "The focal group value provided is not valid.") << c.text;
      continue;
    }
    const std::variant<AnalysisRequest, Message> checked_reference = ValidateRequest(reference);
    const std::variant<AnalysisRequest, Message> checked_focal = ValidateRequest(focal);
    ASSERT_TRUE(std::holds_alternative<AnalysisRequest>(checked_reference)) << c.text;
    ASSERT_TRUE(std::holds_alternative<AnalysisRequest>(checked_focal)) << c.text;
    // The typed value is the float nearest to the text (0.1f, not the double 0.1),
    // while the text itself is kept exactly as typed for the report header.
    EXPECT_EQ(std::get<AnalysisRequest>(checked_reference).ReferenceValue, c.value) << c.text;
    EXPECT_EQ(std::get<AnalysisRequest>(checked_reference).ReferenceText, c.text);
    EXPECT_EQ(std::get<AnalysisRequest>(checked_focal).FocalValue, c.value) << c.text;
    EXPECT_EQ(std::get<AnalysisRequest>(checked_focal).FocalText, c.text);
  }
}

// Equal values are one group: the analysis runs with every case of the
// value in the reference group, and the later checks still speak.
TEST(ValidateRequest, EqualReferenceAndFocalValuesAreAcceptedAndTheLaterChecksStillSpeak) {
  // Pairs whose nearest 32-bit floats are equal: 2 and 2.0, 1e1 and 10, and
  // 0.1 and 0.10000000149 (0.1f is 0.100000001490116...).
  const std::vector<std::pair<const char*, const char*>> same = {
      {"2", "2.0"}, {"1e1", " 10 "}, {"0.1", "0.10000000149"}, {"-0", "0"}};
  for (const auto& [reference, focal] : same) {
    AnalysisChoices choices = ValidChoices();
    choices.reference_text = reference;
    choices.focal_text = focal;
    const std::variant<AnalysisRequest, Message> checked = ValidateRequest(choices);
    ASSERT_TRUE(std::holds_alternative<AnalysisRequest>(checked)) << reference << " " << focal;
    EXPECT_EQ(std::get<AnalysisRequest>(checked).ReferenceValue, std::get<AnalysisRequest>(checked).FocalValue);
    choices.stratum_size_text = "0";
    EXPECT_EQ(MessageText(choices), "The stratum size value provided is not valid.") << reference << " " << focal;
    choices.stratum_size_text = "1";
    choices.stratify_by_external = true;
    EXPECT_EQ(MessageText(choices), "An external stratifying variable must be selected.") << reference;
  }
}

// A grouping variable that is a text column takes its texts, blanks around
// them aside, and nothing else: not its codes, not a number that reads as one.
TEST(ValidateRequest, GroupValuesOfATextColumnAreItsTexts) {
  const TextCodes sex{{"F", "M"}, 1, "M"};
  const TextCodes typo{{"1x"}, 3, "1x"};
  std::vector<std::string> letters;
  for (char c = 'A'; c <= 'O'; ++c) letters.emplace_back(1, c);
  const TextCodes many{letters, 1, "A"};
  struct Case {
    const TextCodes* texts;
    const char* reference;
    const char* focal;
    std::string expected;  // the message, or the two values
  };
  const std::string reference_refused = "The reference group value provided is not valid. ";
  const std::string focal_refused = "The focal group value provided is not valid. ";
  const std::vector<Case> cases = {
      {&sex, "M", "F", "2 1"},
      {&sex, " M\t", "F ", "2 1"},
      {&sex, "M", "M", "2 2"},
      {&sex, "m", "F", reference_refused + "The grouping variable holds the texts F, M."},
      {&sex, "2", "F", reference_refused + "The grouping variable holds the texts F, M."},
      {&sex, "M", "1", focal_refused + "The grouping variable holds the texts F, M."},
      {&sex, "x", "y", reference_refused + "The grouping variable holds the texts F, M."},
      {&typo, "1x", "1.0", focal_refused + "The grouping variable holds the texts 1x."},
      {&typo, "1", "1x", reference_refused + "The grouping variable holds the texts 1x."},
      {&many, "O", "Z", focal_refused + "The grouping variable holds the texts A, B, C, D, E, F, G, H, I, J, K, L and "
                                        "3 more."},
      {&many, "O", "L", "15 12"},
  };
  for (const Case& c : cases) {
    AnalysisChoices choices = ValidChoices();
    choices.group_texts = c.texts;
    choices.reference_text = c.reference;
    choices.focal_text = c.focal;
    const std::variant<AnalysisRequest, Message> checked = ValidateRequest(choices);
    std::string seen;
    if (const Message* message = std::get_if<Message>(&checked)) {
      EXPECT_EQ(message->title, "Analysis Error");
      seen = message->text;
    } else {
      const AnalysisRequest& request = std::get<AnalysisRequest>(checked);
      EXPECT_EQ(request.ReferenceText, c.reference);
      EXPECT_EQ(request.FocalText, c.focal);
      seen = FormatValue(request.ReferenceValue) + " " + FormatValue(request.FocalValue);
    }
    EXPECT_EQ(seen, c.expected) << c.reference << " " << c.focal;
  }
}

TEST(ValidateRequest, StratumSizeMustBeAPositiveNumberText) {
  struct Case {
    const char* text;
    bool valid;
    double value;
  };
  const std::vector<Case> cases = {
      {"0", false, 0.0},   {"-1", false, 0.0},  {"", false, 0.0},    {"a", false, 0.0},
      {"1e999", false, 0.0}, {"0.5", true, 0.5}, {" 3 ", true, 3.0}, {"0.12345", true, 0.12345},
  };
  for (const Case& c : cases) {
    AnalysisChoices choices = ValidChoices();
    choices.stratum_size_text = c.text;
    const std::variant<AnalysisRequest, Message> checked = ValidateRequest(choices);
    if (!c.valid) {
      EXPECT_EQ(MessageText(choices), "The stratum size value provided is not valid.") << c.text;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<AnalysisRequest>(checked)) << c.text;
    EXPECT_EQ(std::get<AnalysisRequest>(checked).StratumSize, c.value) << c.text;
  }
}

TEST(ValidateRequest, CarriesTheChoicesIntoTheRequest) {
  AnalysisChoices choices = ValidChoices();
  choices.reference_text = " 1 ";
  choices.focal_text = "2";
  choices.group_var = 2;     // a grouping variable that is also a selected item is allowed
  choices.stratify_by_external = true;
  choices.strat_var = 7;
  choices.print_strata = true;
  const std::variant<AnalysisRequest, Message> checked = ValidateRequest(choices);
  ASSERT_TRUE(std::holds_alternative<AnalysisRequest>(checked));
  const AnalysisRequest& request = std::get<AnalysisRequest>(checked);
  EXPECT_EQ(request.SelectedItems, choices.checked_items);
  EXPECT_EQ(request.GroupVar, 2);
  EXPECT_EQ(request.ReferenceText, " 1 ");
  EXPECT_EQ(request.ReferenceValue, 1.0f);
  EXPECT_EQ(request.FocalValue, 2.0f);
  EXPECT_TRUE(request.StratifyByExternal);
  EXPECT_EQ(request.StratVar, 7);
  EXPECT_TRUE(request.PrintStrata);
}

// With "Stratify by sum" chosen a stratifying variable is not needed, even
// one never clicked.
TEST(ValidateRequest, SumNeedsNoStratifyingVariable) {
  AnalysisChoices choices = ValidChoices();
  choices.strat_var = 0;
  EXPECT_EQ(MessageText(choices), "<accepted>");
}

}  // namespace
}  // namespace quarn
