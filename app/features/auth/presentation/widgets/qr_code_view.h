#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// Draws a text as a QR code on white, scaled to the widget's size.
class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(int side, QWidget *parent = nullptr);

    void setContent(const QString &content);
    QString content() const { return m_content; }
    // One pixel per module, black on white; null when the text cannot be encoded.
    QImage modules() const { return m_modules; }

    static QImage encode(const QString &content);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_content;
    QImage m_modules;
};
