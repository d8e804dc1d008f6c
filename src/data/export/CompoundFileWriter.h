#pragma once
// A compound document file (the container of Excel 97 workbooks) holding a single stream
// under the root storage. Version 3 layout, 512-byte sectors; the stream is padded to the
// 4096-byte mini-stream cut-off so that it always lives in regular sectors.
#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

class CompoundFileWriter {
public:
    // Writes the container with one stream named `streamName` whose content is the
    // concatenation of `streamParts`. Throws AppError(ErrorClass::InOutError) on a write failure or
    // when the stream does not fit a version 3 file.
    static void write(QIODevice& out, const QString& streamName,
                      const QList<QByteArray>& streamParts);
};
