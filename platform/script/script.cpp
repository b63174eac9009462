/*
 * Turns script text into commands, one line at a time: split into words, check against the verb
 * table, keep with its line number. The first bad line ends the parse, leaving the commands before
 * it in out.
 */
#include "platform/script/script.h"

#include <sstream>

#include "platform/script/verbs.h"

namespace sd {

namespace {

// Whitespace splits words, except inside "..." and [...].
bool split_words(const std::string& line, std::vector<std::string>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // '#' opens a comment only where a word could begin, so "a#b" stays one word.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      word += line[i++];
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        word += c;
        // The character after a backslash is taken along, so \" does not close the text. Escapes
        // stay as written.
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        }
      }
      if (!closed) {
        error = "a text is missing its closing quote";
        return false;
      }
    } else {
      int depth = 0;
      bool in_text = false;
      while (i < line.size()) {
        const char c = line[i];
        // Inside brackets depth is above 0, so "[1, 2]" stays one word. Brackets within quotes are
        // not counted.
        if (!in_text && depth == 0 && (c == ' ' || c == '\t' || c == '\r')) break;
        if (c == '"') in_text = !in_text;
        if (!in_text && c == '[') ++depth;
        if (!in_text && c == ']') --depth;
        word += c;
        ++i;
      }
      if (depth != 0) {
        error = "unbalanced [ ] in \"" + word + "\"";
        return false;
      }
    }
    out.push_back(word);
  }
  return true;
}

}  // namespace

bool parse_script(const std::string& text, const std::string& label, Script& out, std::string& error) {
  out.label = label;
  out.commands.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines are skipped, so messages name the true line.
    ++number;
    std::vector<std::string> words;
    std::string err;
    if (!split_words(line, words, err)) {
      error = label + ":" + std::to_string(number) + ": " + err;
      return false;
    }
    if (words.empty()) continue;
    ScriptCommand c{number, words[0], {words.begin() + 1, words.end()}};
    if (auto e = check_command(c); !e.empty()) {
      error = label + ":" + std::to_string(number) + ": " + e;
      return false;
    }
    out.commands.push_back(std::move(c));
  }
  return true;
}

}  // namespace sd
