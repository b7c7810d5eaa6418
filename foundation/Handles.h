#pragma once

#include <cstdint>

namespace tavelmir {

// Kinds of object that a 32-bit slot of a record can name (run records of
// paragraphs, edit argument lists, tags). A handle carries its kind, so a slot
// that names a field can never be taken for a picture.
enum class THandleKind : uint8_t {
  None = 0,
  Section = 1,
  Picture = 2,
  Object = 3,
  Field = 4,
  Style = 5,
  Document = 6,
  Paragraph = 7,
  Operation = 8,
  Other = 15,
};

// A process-wide table of 32-bit handles: kind (4 bits), slot index (20 bits)
// and generation (8 bits). Objects register on creation and unregister on
// destruction; a handle whose object is gone resolves to null. A slot whose
// generation would wrap is retired instead of reused, so a stale handle never
// comes to name a newer object. Handle 0 is null.
class THandleTable {
 public:
  using Handle = uint32_t;
  static constexpr Handle kNull = 0;

  static Handle Register(THandleKind kind, void* object);
  // Unregistering null or a stale handle does nothing.
  static void Unregister(Handle handle);
  // The object, or null when the handle is stale, null or of another kind.
  static void* Resolve(Handle handle, THandleKind kind);
  static THandleKind KindOf(Handle handle);

  // Live handles, for tests and leak checks.
  static int32_t LiveCount();
};

// The usual use: T declares `static constexpr THandleKind kHandleKind`.
template <class T>
T* ResolveHandle(THandleTable::Handle handle) {
  return static_cast<T*>(THandleTable::Resolve(handle, T::kHandleKind));
}

// Registers an object for its lifetime; hold one as a member of the object.
class THandleRegistration {
 public:
  THandleRegistration(THandleKind kind, void* object) : handle_(THandleTable::Register(kind, object)) {}
  ~THandleRegistration() { THandleTable::Unregister(handle_); }
  THandleRegistration(const THandleRegistration&) = delete;
  THandleRegistration& operator=(const THandleRegistration&) = delete;
  THandleTable::Handle Handle() const { return handle_; }

 private:
  THandleTable::Handle handle_;
};

}  // namespace tavelmir
