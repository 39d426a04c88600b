/*
 * Turns one history command into the bytes of one row and back: the head fields in a fixed order,
 * then the point count and the points as pairs of floats, little-endian, floats by their bit
 * patterns. TWriter appends to a string the caller owns; TReader walks a view with a cursor and
 * answers false rather than read past its end. DecodeCommand checks each field as it reads it, so
 * one bad field refuses the whole row.
 */
#include "JournalFormat.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace journal {

namespace {

class TWriter {
public:
    explicit TWriter(std::string& out) : FOut(out) {}
    void U8(std::uint8_t v) { FOut.push_back(static_cast<char>(v)); }
    // The low byte goes first: 0x01020304 is appended as 04 03 02 01, the order TReader::U32 puts
    // back together.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            FOut.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }

private:
    std::string& FOut;
};

class TReader {
public:
    explicit TReader(std::string_view in) : FIn(in) {}
    bool U8(std::uint8_t& v) {
        if (FPos + 1 > FIn.size()) return false;
        v = static_cast<std::uint8_t>(FIn[FPos++]);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (FPos + 4 > FIn.size()) return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(FIn[FPos++])) << (8 * i);
        return true;
    }
    bool F32(float& v) {
        std::uint32_t u = 0;
        if (!U32(u)) return false;
        v = std::bit_cast<float>(u);
        return true;
    }
    // A float the renderers compute with: NaN or an infinity would spread through bounds and paths.
    bool Finite(float& v) { return F32(v) && std::isfinite(v); }
    // DecodeCommand compares this with the point count to refuse rows that are short or long.
    std::size_t Left() const { return FIn.size() - FPos; }

private:
    std::string_view FIn;
    std::size_t FPos = 0;
};

// Selection commands carry identifiers in the bits of X, which may read as any float.
bool PointsAreIds(TDzType k) {
    return k == DzSelect || k == DzSelectAdd;
}

} // namespace

std::string EncodeCommand(const TDzCommand& ACommand) {
    const TDzHead& h = ACommand.DzHead;
    std::string out;
    // Eight bytes per point, two floats, so the string need not grow while the points are added.
    out.reserve(CommandHeadSize + ACommand.DzPoints.size() * 8);
    TWriter w(out);
    w.U8(h.DzType);
    // Written as its unsigned bits; DecodeCommand refuses an identifier that reads back negative.
    w.U32(static_cast<std::uint32_t>(h.DzID));
    w.U32(h.DzColor);
    w.F32(h.DzWidth);
    w.U8(static_cast<std::uint8_t>(h.DzDash));
    w.U8(static_cast<std::uint8_t>(h.DzCap));
    for (float f : {h.DzRect.Left, h.DzRect.Top, h.DzRect.Right, h.DzRect.Bottom})
        w.F32(f);
    for (float f : h.Trans)
        w.F32(f);
    w.U8(h.Display ? 1 : 0);
    w.U8(h.Selected ? 1 : 0);
    w.U32(static_cast<std::uint32_t>(ACommand.DzPoints.size()));
    // The points go in as one block: a 2000-point stroke costs one copy, not 4000 appends.
    const std::size_t at = out.size();
    out.resize(at + ACommand.DzPoints.size() * 8);
    // Here the points in memory already are the row's bytes, two floats with the low byte first,
    // so one copy writes them all.
    if constexpr (std::endian::native == std::endian::little) {
        static_assert(sizeof(TPointF) == 8);
        if (!ACommand.DzPoints.empty())
            std::memcpy(out.data() + at, ACommand.DzPoints.data(), ACommand.DzPoints.size() * 8);
    } else {
        // The block added above is dropped again so that the float-by-float writes append in
        // little-endian order.
        out.resize(at);
        for (const TPointF& p : ACommand.DzPoints) {
            w.F32(p.X);
            w.F32(p.Y);
        }
    }
    return out;
}

std::optional<TDzCommand> DecodeCommand(std::string_view ABytes) {
    TReader r(ABytes);
    TDzCommand c;
    TDzHead& h = c.DzHead;
    std::uint8_t type = 0, dash = 0, cap = 0, display = 0, selected = 0;
    std::uint32_t id = 0, count = 0;
    // A kind this program does not know is refused.
    if (!r.U8(type) || type >= DzTypeCount) return std::nullopt;
    h.DzType = static_cast<TDzType>(type);
    // A width must be finite and not negative.
    if (!r.U32(id) || !r.U32(h.DzColor) || !r.Finite(h.DzWidth) || h.DzWidth < 0) return std::nullopt;
    h.DzID = static_cast<std::int32_t>(id);
    if (h.DzID < 0) return std::nullopt;
    if (!r.U8(dash) || dash > static_cast<std::uint8_t>(TStrokeDash::Custom)) return std::nullopt;
    if (!r.U8(cap) || cap > static_cast<std::uint8_t>(TStrokeCap::Round)) return std::nullopt;
    h.DzDash = static_cast<TStrokeDash>(dash);
    h.DzCap = static_cast<TStrokeCap>(cap);
    for (float* f : {&h.DzRect.Left, &h.DzRect.Top, &h.DzRect.Right, &h.DzRect.Bottom})
        if (!r.Finite(*f)) return std::nullopt;
    for (float& f : h.Trans)
        if (!r.Finite(f)) return std::nullopt;
    if (!r.U8(display) || display > 1 || !r.U8(selected) || selected > 1) return std::nullopt;
    h.Display = display == 1;
    h.Selected = selected == 1;
    // The count is widened before it is multiplied so a large count cannot wrap: three points need
    // exactly 24 bytes left.
    if (!r.U32(count) || r.Left() != static_cast<std::size_t>(count) * 8) return std::nullopt;
    c.DzPoints.resize(count);
    const bool ids = PointsAreIds(h.DzType);
    for (TPointF& p : c.DzPoints) {
        // Selection points keep any bit pattern; all others must be finite.
        const bool ok = ids ? r.F32(p.X) && r.F32(p.Y) : r.Finite(p.X) && r.Finite(p.Y);
        if (!ok) return std::nullopt;
    }
    return c;
}

} // namespace journal
