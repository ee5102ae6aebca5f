#pragma once
// Saved records declare their fields once, in order, so serializers can walk them without
// knowing the type:
//
//   struct ResourceData {
//     std::string describe;
//     ResourceType type = ResourceType::Clownfish;
//     int num = 0;
//     TW_RECORD_FIELDS(describe, type, num)
//   };
//
// The macro adds VisitFields(visitor), which calls visitor.Field("name", member) for each listed
// member in the listed order. Only listed members are saved; keep the list in declaration order
// so the text reads like the struct. Optional hooks, called by every serializer:
//   void OnBeforeSerialize();   on a copy, just before writing (fill saved fields from live ones)
//   void OnAfterDeserialize();  just after the fields were read (rebuild live state)

#include <type_traits>
#include <vector>

#define TW_RECORD_FIELDS(...)                          \
  template <class TwVisitor>                           \
  void VisitFields(TwVisitor& twVisitor) {             \
    TW_RECORD_FOR_EACH_(TW_RECORD_VISIT_, __VA_ARGS__) \
  }                                                    \
  template <class TwVisitor>                           \
  void VisitFields(TwVisitor& twVisitor) const {       \
    TW_RECORD_FOR_EACH_(TW_RECORD_VISIT_, __VA_ARGS__) \
  }

#define TW_RECORD_VISIT_(field) twVisitor.Field(#field, field);

// Applies macro(x) to each argument. Recursion in the preprocessor needs re-scans; each
// TW_RECORD_EXPAND_ level multiplies them, enough for 256 fields.
#define TW_RECORD_PARENS_ ()
#define TW_RECORD_EXPAND_(...) \
  TW_RECORD_EXPAND4_(TW_RECORD_EXPAND4_(TW_RECORD_EXPAND4_(TW_RECORD_EXPAND4_(__VA_ARGS__))))
#define TW_RECORD_EXPAND4_(...) \
  TW_RECORD_EXPAND3_(TW_RECORD_EXPAND3_(TW_RECORD_EXPAND3_(TW_RECORD_EXPAND3_(__VA_ARGS__))))
#define TW_RECORD_EXPAND3_(...) \
  TW_RECORD_EXPAND2_(TW_RECORD_EXPAND2_(TW_RECORD_EXPAND2_(TW_RECORD_EXPAND2_(__VA_ARGS__))))
#define TW_RECORD_EXPAND2_(...) \
  TW_RECORD_EXPAND1_(TW_RECORD_EXPAND1_(TW_RECORD_EXPAND1_(TW_RECORD_EXPAND1_(__VA_ARGS__))))
#define TW_RECORD_EXPAND1_(...) __VA_ARGS__
#define TW_RECORD_FOR_EACH_(macro, ...) __VA_OPT__(TW_RECORD_EXPAND_(TW_RECORD_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define TW_RECORD_FOR_EACH_STEP_(macro, first, ...) \
  macro(first) __VA_OPT__(TW_RECORD_FOR_EACH_AGAIN_ TW_RECORD_PARENS_(macro, __VA_ARGS__))
#define TW_RECORD_FOR_EACH_AGAIN_() TW_RECORD_FOR_EACH_STEP_

namespace tw {
namespace record_detail {

struct FieldProbe {
  template <class T>
  void Field(const char*, const T&) {}
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

}  // namespace record_detail

/// A type that declared its fields with TW_RECORD_FIELDS.
template <class R>
concept Record = std::is_class_v<R> && requires(const R& record, record_detail::FieldProbe& probe) {
  record.VisitFields(probe);
};

template <class R>
concept HasOnBeforeSerialize = requires(R& record) {
  record.OnBeforeSerialize();
};
template <class R>
concept HasOnAfterDeserialize = requires(R& record) {
  record.OnAfterDeserialize();
};

template <class T>
inline constexpr bool kIsVector = record_detail::IsVector<T>::value;

}  // namespace tw
