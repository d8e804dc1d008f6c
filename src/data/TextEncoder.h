#pragma once
// The program's own reversible encoding of stored secrets (the database path, the SMTP
// password, the company details, message texts, the update address file) and of the
// user passwords of older databases. It is an encoding, not a cipher: anyone who has the
// alphabet can reverse it. Six bits per character, no padding; the alphabet uses only
// letters, digits, '-' and '_', so an encoded value is safe in an INI value, in SQL text,
// in a file name and in a URL.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace TextEncoder {

// The 64 characters of the encoding; the position of a character is the value of its
// 6-bit group. Every writer and reader of encoded values uses this one table.
inline constexpr char EncoderAlphabet[] = "FynbgLOePfkZH9rQ_vWYVsautI2JxdhA1BqKXCD-lzi4U0GwmNTocjp5MR6783SE";

// Encodes bytes: ceil(8n/6) alphabet characters for n bytes, empty for empty input.
QByteArray encodeBytes(QByteArrayView bytes);

// Decodes alphabet characters back into bytes. A character outside the alphabet ends the
// decoding there and the bytes decoded so far are returned; left-over bits are dropped.
QByteArray decodeBytes(QByteArrayView encoded);

} // namespace TextEncoder

// Encodes the UTF-8 bytes of a text.
QString EncodeText(const QString& text);

// Decodes an encoded text and reads the bytes as UTF-8.
QString DecodeText(const QString& encoded);
