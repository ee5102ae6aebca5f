/*
 * Walks a parsed JSON tree for the templates in the header, one position at a time. Parse has to
 * succeed first, because it puts the root on the stack that the readers look at; EnterMember and
 * EnterElement go down a level and Leave comes back up. A value of the wrong type or range sets a
 * failed flag, which the templates test before they go on.
 */
#include "platform/storage/json_record.h"

#include <limits>
#include <vector>

namespace tw {
namespace {

struct Segment {
  const char* name;  // null for an array element
  std::size_t index;
};

}  // namespace

struct RecordReader::Impl {
  JsonValue root;
  // Points into `root`, so `root` must stay put while reading. Holds one entry more than `path`,
  // since the root has no segment.
  std::vector<const JsonValue*> stack;
  std::vector<Segment> path;
  std::string error;
  bool failed = false;

  const JsonValue& Current() const { return *stack.back(); }

  // Segments "items", index 2 and "num" give "items[2].num": a dot precedes a name unless it comes
  // first.
  void Fail(std::string_view expected) {
    failed = true;
    std::string where;
    for (const Segment& segment : path) {
      if (segment.name) {
        if (!where.empty()) where += '.';
        where += segment.name;
      } else {
        where += '[' + std::to_string(segment.index) + ']';
      }
    }
    error = (where.empty() ? std::string("the record") : where) + ": expected " + std::string(expected) + ", found " +
            std::string(Current().IsFraction() ? "fraction" : Current().KindName());
  }
};

RecordReader::RecordReader() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only delete Impl where it is a complete type.
RecordReader::~RecordReader() = default;

bool RecordReader::Parse(std::string_view text) {
  JsonParseResult parsed = ParseJson(text);
  if (!parsed.Ok()) {
    // The stack is still empty now; the flag makes ReadValue and Field return before they reach
    // Current().
    impl_->failed = true;
    impl_->error = "not valid JSON: " + parsed.error;
    return false;
  }
  impl_->root = std::move(parsed.value);
  impl_->stack.assign(1, &impl_->root);
  return true;
}

bool RecordReader::Failed() const { return impl_->failed; }
const std::string& RecordReader::Error() const { return impl_->error; }

bool RecordReader::EnterMember(const char* name) {
  const JsonValue* member = impl_->Current().Find(name);
  if (!member) return false;
  impl_->stack.push_back(member);
  // Only the pointer is kept, so `name` must outlive this position.
  impl_->path.push_back(Segment{name, 0});
  return true;
}

void RecordReader::EnterElement(std::size_t index) {
  impl_->stack.push_back(&impl_->Current()[index]);
  impl_->path.push_back(Segment{nullptr, index});
}

void RecordReader::Leave() {
  // After a failure the path stays as it was, so Error() keeps pointing at the culprit.
  if (impl_->failed) return;
  impl_->stack.pop_back();
  impl_->path.pop_back();
}

bool RecordReader::BeginObject() {
  if (impl_->Current().IsObject()) return true;
  impl_->Fail("an object");
  return false;
}

bool RecordReader::BeginArray(std::size_t& size) {
  if (!impl_->Current().IsArray()) {
    impl_->Fail("an array");
    return false;
  }
  size = impl_->Current().Size();
  return true;
}

void RecordReader::ReadBool(bool& value) {
  if (impl_->Current().IsBool()) {
    value = impl_->Current().AsBool();
  } else {
    impl_->Fail("true or false");
  }
}

// Both bounds are inclusive: for an int8_t field they are -128 and 127, so 127 passes and 128
// fails.
bool RecordReader::ReadInteger(std::int64_t& value, std::int64_t min, std::int64_t max) {
  const JsonValue& json = impl_->Current();
  const std::int64_t raw = json.AsInt64();
  if (!json.IsInteger() || raw < min || raw > max) {
    impl_->Fail("an integer from " + std::to_string(min) + " to " + std::to_string(max));
    return false;
  }
  value = raw;
  return true;
}

bool RecordReader::ReadNumber(double& value) {
  const JsonValue& json = impl_->Current();
  if (json.IsNumber()) {
    value = json.AsNumber();
    return true;
  }
  if (json.IsNull()) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  impl_->Fail("a number");
  return false;
}

void RecordReader::ReadString(std::string& value) {
  if (impl_->Current().IsString()) {
    value = impl_->Current().AsString();
  } else {
    impl_->Fail("a string");
  }
}

}  // namespace tw
