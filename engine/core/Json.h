#pragma once
// A small strict JSON reader that remembers where every value stands, so data files can be
// refused with "file:line:column: what is wrong". Used for scenes, prefabs and level data.
#include <cstdint>
#include <string>
#include <vector>

namespace lurk {

struct JsonMember;

class JsonValue {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> items;                            // arrays
  std::vector<JsonMember> members;  // objects, in file order
  int line = 0;
  int column = 0;

  bool IsNull() const { return type == Type::Null; }
  bool IsBool() const { return type == Type::Bool; }
  bool IsNumber() const { return type == Type::Number; }
  bool IsString() const { return type == Type::String; }
  bool IsArray() const { return type == Type::Array; }
  bool IsObject() const { return type == Type::Object; }
  // Member by key, or null when absent (or when this is not an object).
  const JsonValue* Find(const std::string& key) const;
  static const char* TypeName(Type t);
};

// One key and its value (declared apart so JsonValue can hold a vector of them).
struct JsonMember {
  std::string first;
  JsonValue second;
};

struct JsonError {
  int line = 0;
  int column = 0;
  std::string message;
};

// Parses a whole document. Duplicate keys in one object are an error.
bool ParseJson(const std::string& text, JsonValue& out, JsonError& error);

// The text as a JSON string literal, quotes included (for state dumps and generated data).
std::string EscapeJsonString(const std::string& s);

}  // namespace lurk
