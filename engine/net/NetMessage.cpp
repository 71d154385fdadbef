/*
 * Turns a NetMessage into bytes and back. Writer appends fields to the caller's vector and Reader
 * takes them from a packet, so each branch of the encoder needs a counterpart in the decoder with
 * the same fields in the same order. Failure in Reader is sticky: later reads give zeros or empty
 * data, and the closing AtEnd test turns the whole packet down.
 */
#include "engine/net/NetMessage.h"

#include <cmath>
#include <cstring>

namespace lurk {

namespace {

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : _out(out) {}
  void U8(uint8_t v) { _out.push_back(v); }
  void U16(uint16_t v) { Raw(v); }
  void U32(uint32_t v) { Raw(v); }
  void U64(uint64_t v) { Raw(v); }
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Blob(const void* data, size_t n) {
    // The length takes two bytes; the largest limit in the header, 4096, fits.
    U16(uint16_t(n));
    const auto* p = static_cast<const uint8_t*>(data);
    _out.insert(_out.end(), p, p + n);
  }
  // The tag comes first because Reader::Value picks its branch from it; a type added here needs a
  // case there too.
  void Value(const NetValue& v) {
    U8(uint8_t(TypeOf(v)));
    std::visit(
        [this](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, bool>) U8(x ? 1 : 0);
          else if constexpr (std::is_same_v<T, int32_t>) U32(uint32_t(x));
          else if constexpr (std::is_same_v<T, uint8_t>) U8(x);
          else if constexpr (std::is_same_v<T, float>) F32(x);
          else if constexpr (std::is_same_v<T, std::string>) Blob(x.data(), x.size());
          else if constexpr (std::is_same_v<T, glm::vec2>) { F32(x.x); F32(x.y); }
          else if constexpr (std::is_same_v<T, glm::vec3>) { F32(x.x); F32(x.y); F32(x.z); }
          else if constexpr (std::is_same_v<T, NetObjectRef>) U64(x.id);
          else if constexpr (std::is_same_v<T, NetBytes>) Blob(x.data(), x.size());
        },
        v);
  }

 private:
  template <class T>
  void Raw(T v) {
    // Shifting gives little-endian bytes on any machine: 0x1234 as a u16 is written as 34, then
    // 12.
    for (size_t i = 0; i < sizeof(T); ++i) _out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
  }
  std::vector<uint8_t>& _out;
};

// Reads fields and remembers the first failure; every read after a failure yields zero.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> d) : _d(d) {}
  bool Ok() const { return _ok; }
  // False after a failure even with all bytes used, so one call checks both.
  bool AtEnd() const { return _ok && _at == _d.size(); }
  uint8_t U8() { return uint8_t(Raw(1)); }
  uint16_t U16() { return uint16_t(Raw(2)); }
  uint32_t U32() { return uint32_t(Raw(4)); }
  uint64_t U64() { return Raw(8); }
  float F32() {
    uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    if (!std::isfinite(f)) _ok = false;
    return _ok ? f : 0.0f;
  }
  // Returns a view into the packet, so callers copy it to keep it. A length above max fails even
  // when the bytes are there.
  std::span<const uint8_t> Blob(size_t max) {
    size_t n = U16();
    if (!_ok || n > max || _d.size() - _at < n) {
      _ok = false;
      return {};
    }
    auto s = _d.subspan(_at, n);
    _at += n;
    return s;
  }
  NetValue Value() {
    switch (NetValueType(U8())) {
      case NetValueType::Bool: {
        uint8_t b = U8();
        if (b > 1) _ok = false;
        return b == 1;
      }
      case NetValueType::Int: return int32_t(U32());
      case NetValueType::Byte: return U8();
      case NetValueType::Float: return F32();
      case NetValueType::String: {
        auto s = Blob(NET_MAX_STRING);
        return std::string(s.begin(), s.end());
      }
      case NetValueType::Vec2: {
        // Read into locals in order, since C++ does not fix the order in which constructor
        // arguments in parentheses are evaluated.
        float x = F32(), y = F32();
        return glm::vec2(x, y);
      }
      case NetValueType::Vec3: {
        float x = F32(), y = F32(), z = F32();
        return glm::vec3(x, y, z);
      }
      case NetValueType::ObjectRef: return NetObjectRef{U64()};
      case NetValueType::Bytes: {
        auto s = Blob(NET_MAX_BYTES);
        return NetBytes(s.begin(), s.end());
      }
    }
    // Reached by an unknown tag, as each case returns; the false is a filler.
    _ok = false;
    return false;
  }

 private:
  uint64_t Raw(size_t n) {
    // _at never passes the size, so the subtraction cannot wrap.
    if (!_ok || _d.size() - _at < n) {
      _ok = false;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t(_d[_at + i]) << (8 * i);
    _at += n;
    return v;
  }
  std::span<const uint8_t> _d;
  size_t _at = 0;
  bool _ok = true;
};

}  // namespace

void EncodeNetMessage(const NetMessage& m, std::vector<uint8_t>& out) {
  Writer w(out);
  w.U8(uint8_t(m.id));
  switch (m.id) {
    case NetMessageId::ConnectRequest: w.Blob(m.payload.data(), m.payload.size()); break;
    case NetMessageId::ConnectAccepted: w.U64(m.client); break;
    case NetMessageId::ConnectRefused: w.U8(uint8_t(m.refusal)); break;
    case NetMessageId::ClientRpc:
    case NetMessageId::ServerRpc:
      w.U64(m.object);
      w.U32(m.member);
      w.U8(uint8_t(m.values.size()));
      for (const NetValue& v : m.values) w.Value(v);
      break;
    case NetMessageId::VariableWrite:
      w.U64(m.object);
      w.U32(m.member);
      // An empty list is written as false, so the packet still holds the one value the decoder
      // expects.
      w.Value(m.values.empty() ? NetValue(false) : m.values.front());
      break;
    case NetMessageId::OwnerChanged:
      w.U64(m.object);
      w.U64(m.client);
      break;
    case NetMessageId::SceneSwitch: w.Blob(m.text.data(), m.text.size()); break;
  }
}

std::optional<NetMessage> DecodeNetMessage(std::span<const uint8_t> packet) {
  Reader r(packet);
  NetMessage m;
  // An empty packet gives id 0, which no message uses, so it falls to the default case.
  m.id = NetMessageId(r.U8());
  switch (m.id) {
    case NetMessageId::ConnectRequest: {
      auto p = r.Blob(NET_MAX_PAYLOAD);
      m.payload.assign(p.begin(), p.end());
      break;
    }
    case NetMessageId::ConnectAccepted: m.client = r.U64(); break;
    case NetMessageId::ConnectRefused: {
      uint8_t why = r.U8();
      // Checked before the cast so that refusal holds a listed reason; 0 and 4 are both turned
      // down.
      if (why < uint8_t(NetRefusal::Full) || why > uint8_t(NetRefusal::Denied)) return std::nullopt;
      m.refusal = NetRefusal(why);
      break;
    }
    case NetMessageId::ClientRpc:
    case NetMessageId::ServerRpc: {
      m.object = r.U64();
      m.member = r.U32();
      size_t count = r.U8();
      // A count of 17 is refused here, before any value is read.
      if (count > NET_MAX_ARGS) return std::nullopt;
      // Stops at the first bad value instead of filling the list with zeros.
      for (size_t i = 0; i < count && r.Ok(); ++i) m.values.push_back(r.Value());
      break;
    }
    case NetMessageId::VariableWrite:
      m.object = r.U64();
      m.member = r.U32();
      m.values.push_back(r.Value());
      break;
    case NetMessageId::OwnerChanged:
      m.object = r.U64();
      m.client = r.U64();
      break;
    case NetMessageId::SceneSwitch: {
      auto s = r.Blob(NET_MAX_STRING);
      m.text.assign(s.begin(), s.end());
      break;
    }
    default: return std::nullopt;
  }
  // Refuses a packet that ran short, held a bad value or has bytes left over.
  if (!r.AtEnd()) return std::nullopt;
  return m;
}

}  // namespace lurk
