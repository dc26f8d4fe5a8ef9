#pragma once

#include <QFrame>

namespace quendle::ui {

// A panel with a raised one-pixel bevel on the button face, showing its
// caption on one line, centred both ways and clipped at its edges. It is no
// tab stop, but the arrow keys on its neighbours can give it the focus; then
// Ctrl+C copies the caption, and its context menu offers Copy at any time.
class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)

public:
    explicit TPanel(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    // Shows the caption at once; writing the caption already shown does nothing.
    void SetCaption(const QString& caption);
    int TabOrder() const;
    void SetTabOrder(int order);

    void CopyCaption() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString caption_;
};

} // namespace quendle::ui
