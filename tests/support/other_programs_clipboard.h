#pragma once

#include <QAtomicInt>
#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>

// What the clipboard holds when another program copied a picture, as Qt's X11 and Wayland platforms
// give it: the picture's encoded bytes under their type (image/png ...), and a bitmap that exists only
// once it is asked for, decoded from those bytes on the thread that asks (QMimeData::imageData()).
// The offscreen platform of the tests hands over the very QMimeData set, so this one behaves as theirs.
class OtherProgramsClipboard : public QMimeData
{
public:
    OtherProgramsClipboard(QString type, QByteArray bytes)
        : m_type(std::move(type))
        , m_bytes(std::move(bytes))
    {
    }

    // How many times the bitmap was decoded on the window's thread (the application's).
    int bitmapsDecodedOnTheWindowsThread() const { return m_decodedOnTheWindowsThread.loadRelaxed(); }

    QStringList formats() const override { return {m_type, QStringLiteral("application/x-qt-image")}; }

    bool hasFormat(const QString &type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString &type, QMetaType wanted) const override
    {
        if (type == m_type)
            return m_bytes;
        if (type != QStringLiteral("application/x-qt-image"))
            return {};
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            m_decodedOnTheWindowsThread.ref();
        const QImage bitmap = QImage::fromData(m_bytes);
        return wanted.id() == QMetaType::QImage ? QVariant(bitmap) : QVariant();
    }

private:
    QString m_type;
    QByteArray m_bytes;
    mutable QAtomicInt m_decodedOnTheWindowsThread;
};
