#include "engine/serialize/JsonFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

// Builds the value as the library's own reader does, but counts nesting and keeps the
// first error as text instead of throwing it.
class BoundedReader {
 public:
  explicit BoundedReader(Json& root) : dom_(root, /*allow_exceptions=*/false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return dom_.number_float(v, s);
  }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
  bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t byte, const std::string& token, const Exception& e) {
    // The library counts the bytes read up to the failing one; a number too large is
    // found once read whole, so point at its start instead.
    byte_ = e.id == 406 && byte >= token.size() ? byte - token.size() + 1 : byte;
    reason_ = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    if (size_t p = reason_.find("parse error"); p != std::string::npos)
      if (size_t colon = reason_.find(": ", p); colon != std::string::npos)
        reason_ = reason_.substr(colon + 2);
    if (size_t p = reason_.find("] "); reason_.starts_with("[json.") && p != std::string::npos)
      reason_ = reason_.substr(p + 2);
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  size_t byte() const { return byte_; }
  const std::string& reason() const { return reason_; }

 private:
  bool Enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep_ = true;
    reason_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
  bool tooDeep_ = false;
  size_t byte_ = 0;
  std::string reason_;
};

// The line and column of a byte offset, counted from 1.
std::string Position(std::string_view text, size_t at) {
  at = std::min(at, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error) {
  Json root;
  BoundedReader reader(root);
  bool ok = Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json,
                            /*strict=*/true, /*ignore_comments=*/true);
  if (ok) {
    out = std::move(root);
    return true;
  }
  // The library counts the bytes read including the one that failed; too deep a nesting
  // is caught at an opening bracket, whose place the reader is not told.
  std::string where =
      reader.tooDeep() ? "" : Position(text, reader.byte() > 0 ? reader.byte() - 1 : 0) + ": ";
  error = where + "invalid JSON: " + reader.reason();
  return false;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open (" + std::strerror(errno) + ")";
    return false;
  }
  std::string text;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, in.gcount());
  // A directory opens, then fails to read.
  if (in.bad()) {
    error = path + ": cannot read (" + std::strerror(errno) + ")";
    return false;
  }
  if (!ParseJson(text, out, error)) {
    error = path + (std::isdigit(static_cast<unsigned char>(error[0])) ? ":" : ": ") + error;
    return false;
  }
  return true;
}

bool WriteJsonFile(const std::string& path, const Json& value, int indent, std::string& error) {
  const std::string temp = path + ".part";
  bool written;
  {
    std::ofstream out(temp, std::ios::trunc);
    // Bad UTF-8 in a string is replaced rather than thrown.
    out << value.dump(indent, ' ', false, Json::error_handler_t::replace) << "\n";
    written = static_cast<bool>(out.flush());
  }
  if (written && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  error = path + ": cannot be written";
  return false;
}

}  // namespace engine
