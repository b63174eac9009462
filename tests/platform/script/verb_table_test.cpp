// The script language's one table against what people read: README's command table and the
// program's --help.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/script/verbs.h"
#include "tests/support/program_run.h"

namespace {

std::string markdown_cell(const std::string& text) {
  std::string out;
  // A bare pipe would end the table cell, so a|b is written as a\|b.
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

// The rows of the first table under "## Scripts".
std::vector<std::string> readme_command_rows() {
  // The README is expected beside the assets folder, one level up from SD_ASSETS_DIR.
  const std::string readme = sdtest::slurp(std::filesystem::path(SD_ASSETS_DIR).parent_path() / "README.md");
  std::vector<std::string> rows;
  auto at = readme.find("\n## Scripts\n");
  if (at == std::string::npos) return rows;
  at = readme.find("\n| command | effect |\n", at);
  if (at == std::string::npos) return rows;
  // Finds the dashed separator row, steps past the newline before it, then past the one that ends
  // it, which leaves at on the first data row.
  at = readme.find('\n', readme.find("\n|---", at) + 1) + 1;
  while (at < readme.size() && readme[at] == '|') {
    const auto end = readme.find('\n', at);
    rows.push_back(readme.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

TEST(VerbTable, ReadmeListsEveryFormOfEveryVerbAsTheTableDoes) {
  std::vector<std::string> expected;
  for (const sd::Verb& v : sd::script_verbs())
    for (const sd::VerbForm& f : v.forms) {
      // A usage without a space is taken whole, since substr accepts npos as a length.
      EXPECT_EQ(std::string(f.usage).substr(0, std::string(f.usage).find(' ')), v.name) << f.usage;
      expected.push_back("| `" + markdown_cell(f.usage) + "` | " + markdown_cell(f.effect) + " |");
    }
  // Compares order and count as well as text, so the empty list returned for a lost heading fails
  // too.
  EXPECT_EQ(readme_command_rows(), expected);
}

TEST(VerbTable, HelpShowsTheLanguage) {
  const auto dir = sdtest::fresh_test_dir("sd-verbs-");
  const sdtest::Outcome r = sdtest::run_captured(std::string(SD_STUNTDRIVE_BIN) + " --help", dir);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.status, 0);
  // The two spaces on each side make a usage match only as a whole column.
  for (const sd::Verb& v : sd::script_verbs())
    for (const sd::VerbForm& f : v.forms) EXPECT_NE(r.out.find("  " + std::string(f.usage) + "  "), std::string::npos) << f.usage;
  EXPECT_NE(r.out.find("runs frames (wait, frames, until, drive)"), std::string::npos) << r.out;
}

}  // namespace
