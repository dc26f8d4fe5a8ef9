// A panel with a raised one-pixel bevel on the button face, showing its
// caption on one line, centred both ways and clipped at its edges. It is no
// tab stop, but the arrow keys on its neighbours can give it the focus; then
// Ctrl+C copies the caption, and its context menu offers Copy at any time.
//
// A caption up to a hundred times as wide as the panel is laid out whole, as
// any centred text is. A wider one, a long result of a long text, shows only
// its middle: the panel adds up the advances of its characters to find which
// of them fall inside, and lays out only those, instead of shaping a megabyte
// to show a dozen characters.
#pragma once

#include <QFrame>
#include <QHash>

#include <vector>

#include "form.h"

namespace quendle::ui {

class TPanel : public QFrame, public TTabOrdered<TPanel> {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)

public:
    explicit TPanel(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    // Shows the caption at once; writing the caption already shown does nothing.
    void SetCaption(const QString& caption);

    void CopyCaption() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The part of a very wide caption that is drawn, and where it starts.
    struct Slice {
        bool placed = false;
        bool whole = true;
        qsizetype from = 0;
        qsizetype to = 0;
        qreal x = 0;
    };
    void PlaceCaption(const QRect& area);
    qreal Advance(char32_t c);

    QString caption_;
    Slice slice_;
    // The advance of each character met so far in a very wide caption, in
    // the panel's font (negative: not measured yet).
    std::vector<float> advances_;
    QHash<char32_t, qreal> supplementary_advances_;
};

} // namespace quendle::ui
