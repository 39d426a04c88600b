// The canvas as SVG or PDF: the background as an embedded picture, the strokes as the paths their
// renderers draw, in the layers the screen composes them in.
#include "uDZImage.h"

#include <algorithm>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

// One layer of the picture: what it paints, and the opacity of the group it lies in.
struct TVectorPart {
    std::function<void(QPainter&)> Paint;
    double Opacity = 1;
};

// One SVG document from its parts. QSvgGenerator has no groups of its own, and giving each path
// the marker opacity would darken every overlap; so each part is made a document of its own and
// its body goes into one group with the part's opacity, as the screen lays its marker layer.
QByteArray SvgOf(const std::vector<TVectorPart>& parts, QSize size) {
    QByteArray out;
    for (const TVectorPart& part : parts) {
        QByteArray svg;
        QBuffer buffer(&svg);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("Canvas"));
        QPainter painter(&generator);
        part.Paint(painter);
        painter.end();
        const qsizetype end = svg.lastIndexOf("</svg>");
        if (end < 0) continue;
        if (out.isEmpty()) {
            out = svg.left(end);
            continue;
        }
        // The body: everything after the head (title, description, definitions).
        qsizetype body = svg.indexOf("</defs>");
        body = body < 0 ? svg.indexOf('>', svg.indexOf("<svg")) + 1 : body + 7;
        const QByteArray opacity =
            part.Opacity < 1 ? " opacity=\"" + QByteArray::number(part.Opacity) + "\"" : "";
        out += "<g" + opacity + ">" + svg.mid(body, end - body) + "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

QByteArray PdfOf(const std::vector<TVectorPart>& parts, QSize size) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One point per canvas pixel: the page is the canvas.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(QStringLiteral("Canvas"));
    QPainter painter(&writer);
    for (const TVectorPart& part : parts) {
        painter.save();
        part.Paint(painter);
        painter.restore();
    }
    painter.end();
    return pdf;
}

// A family of strokes on a transparent picture of the canvas, for the PDF's marker layer and for
// strokes with erasers among them: exactly the pixels the screen composes.
QImage StrokeLayer(TDzManager& m, const TDzCommandList& list, QSize size) {
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(0);
    m.ExecuteBitmap(list, layer);
    return layer;
}

// The layer as straight (not premultiplied) colours where every transparent pixel next to ink takes
// that ink's colour. A viewer that smooths the picture as it draws it mixes the colours of
// neighbouring pixels apart from their opacity: transparent black beside the ink would give every
// edge a dark rim.
QImage Bled(const QImage& layer) {
    QImage out = layer.convertToFormat(QImage::Format_ARGB32);
    const QImage in = out;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (qAlpha(row[x]) != 0) continue;
            for (int dy = -1; dy <= 1 && qAlpha(row[x]) == 0; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!in.rect().contains(x + dx, y + dy)) continue;
                    const QRgb n = in.pixel(x + dx, y + dy);
                    if (qAlpha(n) == 0) continue;
                    row[x] = n & 0x00FFFFFF;
                    break;
                }
        }
    }
    return out;
}

TDzCommandList Copies(const TDzCommandList& list, bool markers) {
    TDzCommandList out;
    for (const TDzCommandPtr& c : list)
        if (MarkerKinds.Contains(c->DzHead.DzType) == markers)
            out.push_back(std::make_unique<TDzCommand>(*c));
    return out;
}

} // namespace

QByteArray TDZImage::VectorData(bool pdf) const {
    if (SrcBitmap.isNull()) return {};
    const QSize size = SrcBitmap.size();
    TDzCommandList strokes;
    if (FDzManager) FDzManager->ReplayUnselected(strokes);
    std::vector<TVectorPart> parts;
    parts.push_back({[this](QPainter& p) { p.drawImage(0, 0, SrcBitmap); }});
    // Each list the screen composes on layers of its own: the unselected strokes, then the
    // selected ones over them.
    auto layers = [&](const TDzCommandList& list) {
        if (list.empty()) return;
        if (HasEraser(list)) {
            const QImage l = FDzManager ? Bled(StrokeLayer(*FDzManager, list, size)) : QImage();
            parts.push_back({[l](QPainter& p) { p.drawImage(0, 0, l); }});
            return;
        }
        parts.push_back({[&list](QPainter& p) { PaintStrokeFamily(p, list, false); }});
        const bool markers = std::any_of(list.begin(), list.end(), [](const TDzCommandPtr& c) {
            return MarkerKinds.Contains(c->DzHead.DzType);
        });
        if (!markers) return;
        if (pdf) {
            const QImage l = FDzManager ? Bled(StrokeLayer(*FDzManager, Copies(list, true), size)) : QImage();
            parts.push_back({[l](QPainter& p) { p.drawImage(0, 0, l); }});
        } else {
            parts.push_back({[&list](QPainter& p) { PaintStrokeFamily(p, list, true); }, MarkerOpacity});
        }
    };
    layers(strokes);
    layers(SelectedList);
    if (!SelectedList.empty() && FDzManager) {
        const TRectF r = FDzManager->SelectedRect();
        const float zoom = DzZoom;
        parts.push_back({[r, zoom](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            DrawSelectFrame(p, r, zoom);
        }});
    }
    return pdf ? PdfOf(parts, size) : SvgOf(parts, size);
}
