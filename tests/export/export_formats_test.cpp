#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "export/csv_export.h"
#include "export/json_export.h"
#include "export/results_tables.h"
#include "numbers/number_format.h"
#include "csv_reader.h"
#include "export_runs.h"

namespace quarn {
namespace {

using testing::CsvRows;
using testing::Groups;
using testing::Items;
using testing::ParsedNumber;
using testing::ReadCsv;

const ExportTable& TableNamed(const ExportDocument& document, const std::string& name) {
  for (const ExportTable& table : document.tables) {
    if (table.name == name) return table;
  }
  ADD_FAILURE() << "no table " << name;
  static const ExportTable empty;
  return empty;
}

// One item whose MH chi-square is the 95% point of chi-square with 1 df
// (qchisq(0.95, 1) in R: 3.841458820694124) and whose other statistics
// cannot be formed.
DichotomousDifResults OneItemAtTheCriticalValue() {
  DichotomousItemResult item;
  item.Variable = 3;
  item.Statistics.MhChi = RoundedStatistic(3.841458820694124, 4);
  item.Statistics.Cdr = "OK";
  item.Statistics.Ets = "A";
  item.Statistics.NReference = 10;
  item.Statistics.NFocal = 12;
  DichotomousDifResults results;
  results.Items = {item};
  return results;
}

TEST(ExportPValues, ChiSquareFromTheUnroundedStatistic) {
  const ExportDocument document = DichotomousDifExport({}, OneItemAtTheCriticalValue(), {});
  const CsvRows items = ReadCsv(CsvTable(TableNamed(document, "items")));
  ASSERT_EQ(items.rows.size(), 1u);
  // The printed 3.8416 would give 0.049995...; the unrounded statistic gives 0.05.
  EXPECT_EQ(items.rows[0].at("mh_chi"), "3.841458820694124");
  EXPECT_NEAR(ParsedNumber(items.rows[0].at("mh_chi_p")), 0.05, 1e-14);
  // A statistic the report prints as "." has neither value nor p-value.
  for (const char* column : {"mh_lor", "lor_se", "lor_z", "lor_z_p", "bd", "bd_p"}) {
    EXPECT_EQ(items.rows[0].at(column), "NA") << column;
  }
  EXPECT_EQ(items.rows[0].at("n_reference"), "10");
  EXPECT_EQ(items.rows[0].at("n_focal"), "12");
}

// Against the closed forms of 1 df: P(chi2 >= x) = erfc(sqrt(x / 2)) and the
// two-sided normal P(|Z| >= |z|) = erfc(|z| / sqrt 2), on the exported values.
double ChiSquare1P(double x) { return std::erfc(std::sqrt(x / 2.0)); }
double NormalP(double z) { return std::erfc(std::fabs(z) / std::sqrt(2.0)); }

void ExpectPValues(const ExportDocument& document, const std::string& table,
                   const std::vector<std::pair<std::string, std::string>>& chi_square,
                   const std::vector<std::pair<std::string, std::string>>& z) {
  const CsvRows csv = ReadCsv(CsvTable(TableNamed(document, table)));
  ASSERT_FALSE(csv.rows.empty()) << table;
  std::int32_t formed = 0;
  for (const auto& row : csv.rows) {
    for (const auto& [statistic, p] : chi_square) {
      if (row.at(statistic) == "NA") continue;
      EXPECT_NEAR(ParsedNumber(row.at(p)), ChiSquare1P(ParsedNumber(row.at(statistic))), 1e-13) << p;
      ++formed;
    }
    for (const auto& [statistic, p] : z) {
      if (row.at(statistic) == "NA") continue;
      EXPECT_NEAR(ParsedNumber(row.at(p)), NormalP(ParsedNumber(row.at(statistic))), 1e-13) << p;
      ++formed;
    }
  }
  EXPECT_GT(formed, 0);
}

TEST(ExportPValues, EveryTestStatisticAgainstTheClosedForms) {
  AnalysisChoices choices = Groups(Items(1, 24), 26, "0", "1");
  ExpectPValues(testing::ExportRun("dif-dichotomous", "verbal.txt", choices).document, "items",
                {{"mh_chi", "mh_chi_p"}, {"bd", "bd_p"}}, {{"lor_z", "lor_z_p"}});
  ExpectPValues(testing::ExportRun("dif-polytomous", "verbal_poly.txt", choices).document, "items", {{"mantel", "mantel_p"}},
                {{"la_lor_z", "la_lor_z_p"}, {"cox_z", "cox_z_p"}});
  ExpectPValues(testing::ExportRun("dtf-dichotomous", "verbal.txt", choices).document, "dtf", {}, {{"z", "z_p"}});
  const AnalysisChoices anxiety = Groups(Items(4, 10), 2, "0", "1");
  ExpectPValues(testing::ExportRun("dsf-cumulative", "anxiety.txt", anxiety).document, "steps", {}, {{"z", "z_p"}});
  ExpectPValues(testing::ExportRun("dsf-adjacent", "anxiety.txt", anxiety).document, "steps", {}, {{"z", "z_p"}});
}

TEST(ExportPValues, KnownValues) {
  // pnorm(-1.959963984540054) * 2 = 0.05 and pchisq(10.8275661706627, 1, lower.tail = FALSE) = 0.001 in R.
  DichotomousDifResults results = OneItemAtTheCriticalValue();
  results.Items[0].Statistics.Bd = RoundedStatistic(10.827566170662733, 3);
  results.Items[0].Statistics.MhLor = RoundedStatistic(1.959963984540054, 4);
  results.Items[0].Statistics.LorSe = RoundedStatistic(1.0, 4);
  results.Items[0].Statistics.LorZ = RoundedStatistic(1.959963984540054, 4);
  const CsvRows items = ReadCsv(CsvTable(TableNamed(DichotomousDifExport({}, results, {}), "items")));
  EXPECT_NEAR(ParsedNumber(items.rows[0].at("bd_p")), 0.001, 1e-15);
  EXPECT_NEAR(ParsedNumber(items.rows[0].at("lor_z_p")), 0.05, 1e-15);
}

TEST(ExportCsv, FlagsQuotesAndRecordEnds) {
  DtfResults results;
  results.Variables = {1, 2};
  results.Items = {DtfItemInput{0.25f, 0.1f}, DtfItemInput{std::nullopt, 0.5f}};
  AnalysisRequest request;
  request.SelectedItems = {1, 2};
  request.ReferenceText = "0";
  request.FocalText = "1";
  request.PrintStrata = true;
  const ExportDocument document =
      DtfExport(GroupRunSettings("my \"data\", 2024.txt", *FindAnalysis("dtf-dichotomous"), request, {0, 3, 5, 6}),
                results, {});
  const std::string items = CsvTable(TableNamed(document, "dtf_items"));
  // No byte-order mark, a header row, CR LF after every record; the float
  // 0.1f is written as its shortest text, 0.1.
  EXPECT_EQ(items,
            "variable,name,item_lor,item_lor_variance,valid\r\n"
            "1,Var 1,0.25,0.1,TRUE\r\n"
            "2,Var 2,NA,0.5,FALSE\r\n");
  const std::string run = CsvSettings(document.settings);
  EXPECT_NE(run.find("\r\ndata_file,\"my \"\"data\"\", 2024.txt\"\r\n"), std::string::npos) << run;
  EXPECT_NE(run.find("\r\nprint_strata,TRUE\r\n"), std::string::npos);
  EXPECT_NE(run.find("\r\nmatching_variable,NA\r\n"), std::string::npos);
  const CsvRows settings = ReadCsv(run);
  EXPECT_EQ(settings.header, (std::vector<std::string>{"key", "value"}));
  EXPECT_EQ(settings.rows.at(2).at("value"), "my \"data\", 2024.txt");
}

// A text field holding the delimiter, a quote, a line feed or a carriage
// return is quoted (a bare CR would end the record for a CSV reader), and a
// negative zero of any kind of number is written "0".
TEST(ExportCsv, QuotesEveryTextThatCouldEndAFieldAndWritesNoNegativeZero) {
  const ExportTable table{"t",
                          {"text", "number"},
                          {{std::string("plain"), Result::Double(-0.0)},
                           {std::string("a,b"), Result::Float(-0.0f)},
                           {std::string("say \"x\""), Unprinted{-0.0}},
                           {std::string("two\nlines"), Result::RoundedDouble(-0.0, -0.0)},
                           {std::string("cr\ralone"), Result::Double(0.5)}}};
  EXPECT_EQ(CsvTable(table),
            "text,number\r\n"
            "plain,0\r\n"
            "\"a,b\",0\r\n"
            "\"say \"\"x\"\"\",0\r\n"
            "\"two\nlines\",0\r\n"
            "\"cr\ralone\",0.5\r\n");
}

TEST(ExportCsv, FilesOfARun) {
  const ExportDocument document = testing::ExportRun("dif-dichotomous", "verbal.txt", Groups(Items(1, 24), 26, "0", "1")).document;
  std::vector<std::string> names;
  for (const auto& [path, text] : CsvFiles("out/verbal", document)) names.push_back(path);
  EXPECT_EQ(names, (std::vector<std::string>{"out/verbal_run.csv", "out/verbal_items.csv",
                                             "out/verbal_conditional.csv", "out/verbal_strata.csv",
                                             "out/verbal_p_values.csv"}));
}

TEST(ExportJson, SameTablesAndNumbersAsTheCsv) {
  const ExportDocument document =
      testing::ExportRun("dif-polytomous", "verbal_poly.txt", Groups(Items(1, 24), 26, "0", "1")).document;
  const nlohmann::json json = nlohmann::json::parse(JsonDocument(document));
  EXPECT_EQ(json.at("settings").at("analysis"), "dif-polytomous");
  EXPECT_EQ(json.at("settings").at("grouping_variable"), 26);
  EXPECT_EQ(json.at("settings").at("print_strata"), false);
  EXPECT_TRUE(json.at("settings").at("matching_variable").is_null());
  for (const ExportTable& table : document.tables) {
    const CsvRows csv = ReadCsv(CsvTable(table));
    const nlohmann::json& rows = json.at("tables").at(table.name);
    ASSERT_EQ(rows.size(), csv.rows.size()) << table.name;
    for (std::size_t r = 0; r < csv.rows.size(); ++r) {
      for (const std::string& column : table.columns) {
        const std::string& field = csv.rows[r].at(column);
        const nlohmann::json& value = rows[r].at(column);
        if (field == "NA") {
          EXPECT_TRUE(value.is_null()) << table.name << " " << column;
        } else if (value.is_number()) {
          EXPECT_EQ(value.get<double>(), ParsedNumber(field)) << table.name << " " << column;
        } else if (value.is_boolean()) {
          EXPECT_EQ(value.get<bool>() ? "TRUE" : "FALSE", field) << table.name << " " << column;
        } else {
          EXPECT_EQ(value.get<std::string>(), field) << table.name << " " << column;
        }
      }
    }
  }
}

TEST(ExportJson, MissingValuesAreNullAndNeverNaN) {
  const std::string text = JsonDocument(DichotomousDifExport({}, OneItemAtTheCriticalValue(), {}));
  EXPECT_EQ(text.find("NaN"), std::string::npos);
  const nlohmann::json item = nlohmann::json::parse(text).at("tables").at("items").at(0);
  EXPECT_TRUE(item.at("lor_z_p").is_null());
  EXPECT_TRUE(item.at("mh_lor").is_null());
  EXPECT_EQ(item.at("mh_chi").get<double>(), 3.841458820694124);
}

// A decimal-comma locale changes neither the CSV nor the JSON.
TEST(ExportLocale, DecimalCommaLocaleWritesTheSameBytes) {
  const ExportDocument document = testing::ExportRun("dif-dichotomous", "verbal.txt", Groups(Items(1, 24), 26, "0", "1")).document;
  const std::string csv = CsvTable(TableNamed(document, "items"));
  const std::string json = JsonDocument(document);
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
  const bool decimal_comma = LocaleDecimalSeparator() == ",";
  const std::string german_csv = CsvTable(TableNamed(document, "items"));
  const std::string german_json = JsonDocument(document);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_TRUE(decimal_comma);
  EXPECT_EQ(german_csv, csv);
  EXPECT_EQ(german_json, json);
  EXPECT_NE(csv.find("0.5309"), std::string::npos);  // Var 1's MH LOR, unrounded, starts so
}

}  // namespace
}  // namespace quarn
