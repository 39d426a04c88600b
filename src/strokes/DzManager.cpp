// Recording side of the history: the Add family, undo and redo, and the whole-history transform.
// The undo list only ever changes at its end, which is what keeps a stroke's DzID equal to its
// index in that list for as long as it lives.
#include "DzRenderCache.h"
#include "uDZCommand.h"

#include <cmath>

namespace {

// Room for one more stamp, made before a command moves, so that a failing allocation can never leave
// the stamps out of step with the lists.
void RoomForOne(std::vector<std::uint64_t>& stamps) {
    if (stamps.size() == stamps.capacity()) stamps.reserve(stamps.size() * 2 + 16);
}

} // namespace

TDzManager::TDzManager() = default;
TDzManager::~TDzManager() {
    if (FObserver) FObserver->HistoryGone(*this);
}

void TDzManager::Append(TDzCommandPtr cmd) {
    RoomForOne(FUndoStamps);
    FUndoList.push_back(std::move(cmd));
    FUndoStamps.push_back(FNextStamp++);
    UpdateFlags();
    if (FObserver) FObserver->HistoryAppended(*this, *FUndoList.back());
}

void TDzManager::ClearRedo() {
    FRedoList.clear();
    FRedoStamps.clear();
    UpdateFlags();
}

void TDzManager::UpdateFlags() {
    FCanUndo = !FUndoList.empty();
    FCanRedo = !FRedoList.empty();
}

void TDzManager::Add(TDzType ADzType) {
    // A repeated erase-all or select-none would only add an undo step that changes nothing.
    if (!FUndoList.empty() && FUndoList.back()->DzHead.DzType == ADzType) return;
    auto cmd = std::make_unique<TDzCommand>();
    cmd->DzHead.DzType = ADzType;
    cmd->DzHead.DzID = static_cast<std::int32_t>(FUndoList.size());
    ClearRedo();
    Append(std::move(cmd));
}

void TDzManager::Add(const TDzHead& AHead, const TPolygon& AArray, bool isSmooth) {
    auto cmd = std::make_unique<TDzCommand>();
    TDzHead& h = cmd->DzHead;
    h.DzType = AHead.DzType;
    h.DzColor = AHead.DzColor;
    h.DzWidth = AHead.DzWidth;
    h.DzDash = AHead.DzDash;
    h.DzCap = AHead.DzCap;
    // Numbered strokes draw in a table colour, so DzColor is free to carry the badge number. It is
    // assigned here, at recording time, rather than taken from the tool: badges then read 1, 2, 3 ...
    // per canvas since its last erase-all, an undone number is handed to the next numbered stroke
    // (the count only looks at the undo list), and a redone stroke comes back with the number it had.
    if (IsOrderKind(h.DzType)) h.DzColor = static_cast<TAlphaColor>(NextOrderNumber());
    if (!AArray.empty()) {
        // The bounds come from the points as drawn; smoothing only pulls points inwards.
        h.DzRect = PolygonBounds(AArray, h.DzWidth);
        h.Display = true;
        cmd->DzPoints = isSmooth ? SmoothPolygon(AArray) : AArray;
    }
    h.DzID = static_cast<std::int32_t>(FUndoList.size());
    ClearRedo();
    Append(std::move(cmd));
}

void TDzManager::AddSelect(TDzType ADzType, const TPolygon& AArray) {
    if (AArray.empty()) return;
    auto cmd = std::make_unique<TDzCommand>();
    cmd->DzHead.DzType = ADzType;
    cmd->DzPoints = AArray;
    ClearRedo();
    Append(std::move(cmd));
}

void TDzManager::AddEdit(const TAr3x3& ATrans) {
    auto cmd = std::make_unique<TDzCommand>();
    cmd->DzHead.DzType = DzEdit;
    cmd->DzHead.Trans = ATrans;
    ClearRedo();
    Append(std::move(cmd));
}

void TDzManager::Undo() {
    if (!FUndoList.empty()) {
        RoomForOne(FRedoStamps);
        FRedoList.push_back(std::move(FUndoList.back()));
        FUndoList.pop_back();
        FRedoStamps.push_back(FUndoStamps.back());
        FUndoStamps.pop_back();
        UpdateFlags();
        if (FObserver) FObserver->HistoryUndone(*this);
        return;
    }
    UpdateFlags();
}

void TDzManager::Redo() {
    if (!FRedoList.empty()) {
        RoomForOne(FUndoStamps);
        FUndoList.push_back(std::move(FRedoList.back()));
        FRedoList.pop_back();
        FUndoStamps.push_back(FRedoStamps.back());
        FRedoStamps.pop_back();
        UpdateFlags();
        if (FObserver) FObserver->HistoryRedone(*this);
        return;
    }
    UpdateFlags();
}

namespace {

// Inverse of an affine transform, or nothing when it collapses the plane.
bool ArInvert(const TAr3x3& M, TAr3x3& inv) {
    const double a = M[0], b = M[1], c = M[2], d = M[3], e = M[4], f = M[5];
    const double det = a * e - b * d;
    if (det == 0 || !std::isfinite(det)) return false;
    const double ia = e / det, ib = -b / det, id = -d / det, ie = a / det;
    inv = {static_cast<float>(ia),
           static_cast<float>(ib),
           static_cast<float>(-(ia * c + ib * f)),
           static_cast<float>(id),
           static_cast<float>(ie),
           static_cast<float>(-(id * c + ie * f)),
           0,
           0,
           1};
    return true;
}

} // namespace

void TDzManager::TransAll(const TAr3x3& ATrans) {
    // Strokes simply take ATrans on top of what they carry. An edit command acts in the coordinates
    // of the strokes at its place in the history, which ATrans has just changed, so it is conjugated
    // instead: ATrans * E * ATrans^-1 applied to ATrans * T gives ATrans * E * T, the edited stroke
    // moved as a whole. Multiplying the edit by ATrans alone would apply ATrans twice to every
    // edited stroke. A collapsing ATrans has no inverse; edits are then left as they are.
    TAr3x3 inverse{};
    const bool invertible = ArInvert(ATrans, inverse);
    auto apply = [&](TDzCommandList& list) {
        for (auto& cmd : list) {
            TAr3x3& t = cmd->DzHead.Trans;
            if (cmd->DzHead.DzType == DzEdit) {
                if (invertible) t = ArMultiply(ArMultiply(ATrans, t), inverse);
            } else {
                t = ArMultiply(ATrans, t);
            }
        }
    };
    apply(FUndoList);
    apply(FRedoList);
    if (FObserver) FObserver->HistoryRewritten(*this);
}

void TDzManager::Restore(TDzCommandList AUndoList, TDzCommandList ARedoList) {
    FUndoList = std::move(AUndoList);
    FRedoList = std::move(ARedoList);
    // Fresh stamps: none of these commands can be mistaken by the cache for one it has drawn.
    FUndoStamps.clear();
    FRedoStamps.clear();
    for (std::size_t i = 0; i < FUndoList.size(); ++i)
        FUndoStamps.push_back(FNextStamp++);
    for (std::size_t i = 0; i < FRedoList.size(); ++i)
        FRedoStamps.push_back(FNextStamp++);
    FCache.reset();
    FSelectedRect = {};
    UpdateFlags();
}

std::int32_t TDzManager::NextOrderNumber() const {
    std::int32_t count = 0;
    for (std::size_t i = static_cast<std::size_t>(ReplayStart()); i < FUndoList.size(); ++i) {
        const TDzHead& h = FUndoList[i]->DzHead;
        // A numbered stroke without points shows no badge, so it holds no number either.
        if (IsOrderKind(h.DzType) && h.Display) ++count;
    }
    return count + 1;
}

TPolygon TDzManager::SmoothPolygon(const TPolygon& p) {
    const std::size_t n = p.size();
    if (n == 0) return {};
    // A click without movement still leaves a visible dot.
    if (n == 1) return {p[0], {static_cast<float>(static_cast<double>(p[0].X) + 0.1), p[0].Y}};
    TPolygon q(n);
    q[0] = p[0];
    q[n - 1] = p[n - 1];
    // Each inner point moves to the middle of its two neighbours; it takes no part itself.
    for (std::size_t i = 1; i + 1 < n; ++i)
        q[i] = {static_cast<float>((static_cast<double>(p[i - 1].X) + p[i + 1].X) / 2),
                static_cast<float>((static_cast<double>(p[i - 1].Y) + p[i + 1].Y) / 2)};
    return q;
}
