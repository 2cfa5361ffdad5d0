#pragma once
// Splitting one fuzz input into the several values a function takes.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace qs::fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_bytes(reinterpret_cast<const char*>(data), qsizetype(size)) {}

    // A number taken from the next two bytes (0 when the input has run out).
    int number() {
        int v = 0;
        for (int i = 0; i < 2 && m_pos < m_bytes.size(); ++i)
            v = (v << 8) | uchar(m_bytes.at(m_pos++));
        return v;
    }
    // The text up to the next 0 byte (or the rest), decoded as UTF-8.
    QString text() {
        qsizetype end = m_bytes.indexOf('\0', m_pos);
        if (end < 0)
            end = m_bytes.size();
        const QString t = QString::fromUtf8(m_bytes.constData() + m_pos, end - m_pos);
        m_pos = qMin(end + 1, m_bytes.size());
        return t;
    }
    QByteArray rest() const { return m_bytes.mid(m_pos); }
    const QByteArray& all() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// Stops the run with a clear report when a property does not hold.
#define QS_FUZZ_CHECK(cond)                                                                                  \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                     \
            abort();                                                                                         \
        }                                                                                                    \
    } while (0)

} // namespace qs::fuzz
