#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"
#include "platform/RecordOrder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <numeric>

#include <sys/mman.h>
#include <unistd.h>

namespace kvr {

namespace {

QString cutText(QString s, int size)
{
    if (s.size() > size) {
        // Never leave half of a surrogate pair behind.
        const int n = s.at(size - 1).isHighSurrogate() ? size - 1 : size;
        s.truncate(n);
    }
    return s;
}

// What a destructor could not do goes to the log: nothing else can tell of it.
void logFailure(const QString &what, const std::exception &e)
{
    const auto *error = dynamic_cast<const Error *>(&e);
    qWarning("%s: %s", qPrintable(what), qPrintable(error ? error->message() : QString::fromLocal8Bit(e.what())));
}

// Memory about to be filled in bulk: large pages where the system offers them on
// request, so the fill does not stop at every 4 KiB page it touches for the first time.
void adviseLargePages(const char *data, qsizetype size)
{
#ifdef MADV_HUGEPAGE
    constexpr quintptr kLarge = 2 * 1024 * 1024;
    if (size < qsizetype(2 * kLarge))
        return;
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);   // only advice: failure is harmless
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

QDate dateFromText(const QString &text)
{
    QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text, Qt::ISODate);
    return d;
}

} // namespace

struct ClientDataSet::Impl {
    explicit Impl(ClientDataSet *owner) : q(owner) {}
    ClientDataSet *q;
    QString fileName;
    QString indexNames;
    bool writeThrough = false;
    QList<FieldDef> defs;

    bool active = false;
    State state = State::Inactive;
    // The records, encoded as the file holds them (RecordLayout), in one arena, and
    // their order (rows), where a record goes in or out at any row in O(log n). A
    // record deleted or rewritten to another size leaves its old bytes behind until
    // the arena is compacted. table.records is empty but while the file is written.
    PackedTable table;
    RecordLayout layout;
    RecordOrder rows;
    qint64 liveBytes = 0;           // bytes of the live records in the arena
    QByteArray scratch;             // the encoding of a record being stored
    int reserveHint = 0;            // records to make room for at the next store
    QHash<QString, int> fieldPos;   // lower-case name -> position
    QHash<QString, int> exactPos;   // name as defined -> position: the usual spelling, no folding
    std::vector<int> keyFields;     // positions of the index fields
    int cur = -1;
    bool eofFlag = true;
    bool bofFlag = true;
    bool changed = false;           // stored records differ from the file
    bool standIn = false;           // the records stand in for a refused file
    QString heldClosed;             // why the dataset is kept closed; empty while it may open

    DataSetRecord buffer;           // the record being edited or inserted
    bool recordModified = false;
    int insertAt = 0;               // where an insertion goes without an index

    std::function<void(ClientDataSet *)> scrollHandler;
    int batchDepth = 0;
    bool heldChange = false;        // a change was made inside the batch
    bool heldScroll = false;        // the cursor moved inside the batch
    bool tempsChecked = false;      // stale temporaries beside the file were removed

    QString label() const
    {
        if (!q->objectName().isEmpty())
            return q->objectName();
        if (!fileName.isEmpty())
            return fileName;
        return QStringLiteral("sem nome");
    }
    [[noreturn]] void fail(const QString &what) const
    {
        throw Error(what.arg(label()));
    }
    void checkActive() const
    {
        if (!active && !heldClosed.isEmpty())
            throw Error(heldClosed);
        if (!active)
            fail(QStringLiteral("Não é possível executar esta operação com o conjunto de dados \"%1\" fechado."));
    }
    void checkNotHeld() const
    {
        if (!heldClosed.isEmpty())
            throw Error(heldClosed);
    }
    int records() const { return rows.size(); }
    const char *record(int row) const { return table.arena.constData() + rows.at(row).offset; }
    QVariant valueOf(int row, int p) const { return layout.value(record(row), p); }

    // Stores encoded bytes at the end of the arena.
    RecordSpan store(const QByteArray &bytes)
    {
        const RecordSpan span{table.arena.size(), bytes.size()};
        table.arena.append(bytes);
        liveBytes += span.size;
        return span;
    }

    void forget(const RecordSpan &span) { liveBytes -= span.size; }

    // Rewrites the arena without the bytes of deleted and replaced records, once
    // they outweigh the live ones.
    void compactArena()
    {
        const qint64 waste = table.arena.size() - liveBytes;
        if (waste < 1024 * 1024 || waste < liveBytes)
            return;
        QByteArray packed;
        packed.reserve(qsizetype(liveBytes));
        rows.forEach([&](int, RecordSpan &span) {
            const qint64 at = packed.size();
            packed.append(table.arena.constData() + span.offset, qsizetype(span.size));
            span.offset = at;
            return true;
        });
        table.arena = std::move(packed);
    }

    int find(const QString &field) const
    {
        const auto exact = exactPos.constFind(field);
        if (exact != exactPos.constEnd())
            return exact.value();
        const auto it = fieldPos.constFind(field.trimmed().toLower());
        return it == fieldPos.constEnd() ? -1 : it.value();
    }

    int position(int index) const
    {
        if (index < 0 || index >= table.fields.size())
            throw Error(QStringLiteral("Campo número %1 não existe no conjunto de dados \"%2\".").arg(index).arg(label()));
        return index;
    }

    int position(const QString &field) const
    {
        const int p = find(field);
        if (p < 0)
            throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(field));
        return p;
    }

    std::vector<int> positions(const QString &list) const
    {
        std::vector<int> result;
        for (const QString &part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!part.trimmed().isEmpty())
                result.push_back(position(part));
        }
        return result;
    }

    int compareKeys(const char *a, const char *b) const
    {
        for (int p : keyFields) {
            const int c = RecordLayout::compare(layout.type(p), layout.slice(a, p), layout.slice(b, p));
            if (c != 0)
                return c;
        }
        return 0;
    }

    // Place after every record whose key is not greater: equal keys keep the order
    // in which they were posted.
    int upperBound(const char *rec) const
    {
        const char *arena = table.arena.constData();
        // Records posted in key order go last: one comparison.
        if (rows.empty() || compareKeys(rec, arena + rows.back().offset) >= 0)
            return rows.size();
        return rows.partitionPoint(
            [this, rec, arena](const RecordSpan &span) { return compareKeys(rec, arena + span.offset) < 0; });
    }

    // Orders the records by the index, keeping the current record current.
    void applyIndex()
    {
        keyFields = positions(indexNames);
        if (keyFields.empty() || rows.empty())
            return;
        const char *arena = table.arena.constData();
        const auto less = [this, arena](const RecordSpan &a, const RecordSpan &b) {
            return compareKeys(arena + a.offset, arena + b.offset) < 0;
        };
        const std::vector<RecordSpan> spans = rows.flat();
        if (std::is_sorted(spans.begin(), spans.end(), less))
            return;   // as the file was written, the usual case
        std::vector<int> order(spans.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return less(spans[size_t(a)], spans[size_t(b)]);
        });
        std::vector<RecordSpan> sorted;
        sorted.reserve(order.size());
        int newCur = -1;
        for (int i = 0; i < int(order.size()); ++i) {
            if (order[size_t(i)] == cur)
                newCur = i;
            sorted.push_back(spans[size_t(order[size_t(i)])]);
        }
        rows.assign(std::move(sorted));
        cur = newCur;
    }

    void resetStorage()
    {
        table = {};
        layout = {};
        rows.clear();
        liveBytes = 0;
        fieldPos.clear();
        exactPos.clear();
        keyFields.clear();
        reserveHint = 0;
    }

    void loadTable(PackedTable &&t)
    {
        QHash<QString, int> pos, exact;
        pos.reserve(t.fields.size());
        exact.reserve(t.fields.size());
        for (int i = 0; i < t.fields.size(); ++i) {
            pos.insert(t.fields[i].name.toLower(), i);
            exact.insert(t.fields[i].name, i);
        }
        resetStorage();
        table = std::move(t);
        layout = RecordLayout(table.fields);
        for (const RecordSpan &span : table.records)
            liveBytes += span.size;
        rows.assign(std::move(table.records));
        table.records = {};
        fieldPos = std::move(pos);
        exactPos = std::move(exact);
        cur = rows.empty() ? -1 : 0;
        try {
            applyIndex();
        } catch (...) {
            resetStorage();
            cur = -1;
            throw;
        }
        cur = rows.empty() ? -1 : 0;
        eofFlag = rows.empty();
        bofFlag = true;
        changed = false;
        standIn = false;
        recordModified = false;
        buffer.clear();
        active = true;
        state = State::Browse;
    }

    QVariant normalize(int p, const QVariant &value, bool cut) const
    {
        const FieldDef &f = table.fields[p];
        if (!value.isValid() || value.isNull())
            return {};
        const int typeId = value.metaType().id();
        switch (f.type) {
        case FieldType::Integer: {
            if (typeId == QMetaType::QString || typeId == QMetaType::QByteArray) {
                const QString text = value.toString();
                const QString t = text.trimmed();
                if (t.isEmpty())
                    return {};
                bool ok = false;
                const int v = t.toInt(&ok);
                if (!ok)
                    throw ConversionError(text);
                return v;
            }
            if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
                const double d = value.toDouble();
                if (d != double(qint64(d)) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                    throw ConversionError(value.toString());
                return int(d);
            }
            bool ok = false;
            const qlonglong v = value.toLongLong(&ok);
            if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                throw ConversionError(value.toString());
            return int(v);
        }
        case FieldType::String: {
            if (typeId == QMetaType::QString) {   // the usual case: no conversion, no copy
                const auto *text = static_cast<const QString *>(value.constData());
                return cut && text->size() > f.size ? QVariant(cutText(*text, f.size)) : value;
            }
            QString s;
            if (typeId == QMetaType::QDate)
                s = value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else
                s = value.toString();
            return cut ? cutText(s, f.size) : s;
        }
        case FieldType::Boolean: {
            if (typeId == QMetaType::Bool)
                return value.toBool();
            if (typeId == QMetaType::QString || typeId == QMetaType::QByteArray) {
                const QString t = value.toString().trimmed();
                if (t.isEmpty())
                    return {};
                if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                    return true;
                if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                    return false;
                throw Error(notABooleanText(value.toString()));
            }
            bool ok = false;
            const double n = value.toDouble(&ok);
            if (!ok)
                throw Error(notABooleanText(value.toString()));
            return n != 0;
        }
        case FieldType::Date: {
            QDate d;
            if (typeId == QMetaType::QDate)
                d = value.toDate();
            else if (typeId == QMetaType::QDateTime)
                d = value.toDateTime().date();
            else if (typeId == QMetaType::QString) {
                const QString t = value.toString().trimmed();
                if (t.isEmpty())
                    return {};
                d = dateFromText(t);
                if (!d.isValid())
                    throw Error(QStringLiteral("'%1' não é uma data válida.").arg(value.toString()));
            } else {
                throw Error(QStringLiteral("'%1' não é uma data válida.").arg(value.toString()));
            }
            if (!d.isValid())
                return {};
            if (d.year() < 1 || d.year() > 9999)
                throw Error(QStringLiteral("'%1' não é uma data válida.").arg(value.toString()));
            return d;
        }
        }
        return {};
    }

    struct PostMove { bool happened = false; bool inserted = false; int from = -1; int to = -1; };

    // Puts a new record, its bytes already at the arena's end (span), among the records:
    // at its place in the index, or at row `at` without one. Returns its row.
    int placeNew(const RecordSpan &span, int at)
    {
        if (reserveHint > 0) {
            table.arena.reserve(table.arena.size() + qsizetype(reserveHint) * span.size);
            adviseLargePages(table.arena.constData(), table.arena.capacity());
            reserveHint = 0;
        }
        const int pos = keyFields.empty() ? std::clamp(at, 0, records())
                                          : upperBound(table.arena.constData() + span.offset);
        rows.insert(pos, span);
        return pos;
    }

    // Stores the pending record; returns where it went.
    PostMove postBuffer()
    {
        scratch.resize(0);   // keeps its room for the next record
        layout.encode(buffer, scratch);   // values were checked as they were set
        PostMove m;
        m.happened = true;
        if (state == State::Insert) {
            m.inserted = true;
            m.to = placeNew(store(scratch), insertAt);
        } else {
            const bool keyChanged = !keyFields.empty() && compareKeys(record(cur), scratch.constData()) != 0;
            m.from = cur;
            if (keyChanged) {
                forget(rows.at(cur));
                rows.erase(cur);
                const int pos = upperBound(scratch.constData());
                rows.insert(pos, store(scratch));
                m.to = pos;
            } else {
                RecordSpan &span = rows.at(cur);
                if (span.size == scratch.size()) {
                    std::memcpy(table.arena.data() + span.offset, scratch.constData(), size_t(span.size));
                } else {
                    forget(span);
                    span = store(scratch);
                }
                m.to = cur;
            }
            compactArena();
        }
        buffer.clear();
        cur = m.to;
        state = State::Browse;
        recordModified = false;
        changed = true;
        eofFlag = bofFlag = false;
        return m;
    }

    // Change notices: row by row outside a batch, held for one dataChanged() inside.
    // Every row notice is still followed by dataChanged() for the views that reset on
    // it.
    template <typename Notice, typename... Rows>
    void notify(Notice notice, Rows... rows)
    {
        if (batchDepth > 0) {
            heldChange = true;
            return;
        }
        emit (q->*notice)(rows...);
    }

    void announce(const PostMove &m)
    {
        if (m.inserted)
            notify(&DataSet::rowInserted, m.to);
        else if (m.from != m.to)
            notify(&DataSet::rowMoved, m.from, m.to);
        else
            notify(&DataSet::rowUpdated, m.to);
    }

    // The cursor moved: the handler, then the views.
    void scrolled()
    {
        std::exception_ptr error;
        if (scrollHandler) {
            const auto handler = scrollHandler;   // it may replace itself
            try {
                handler(q);
            } catch (...) {
                error = std::current_exception();
            }
        }
        viewsScrolled();
        if (error)
            std::rethrow_exception(error);
    }

    void viewsScrolled()
    {
        if (batchDepth > 0)
            heldScroll = true;
        else
            emit q->afterScroll();
    }

    // A move after a change that write-through must still save when the handler
    // fails: the write's error comes first, then the handler's.
    void scrolledThenWrite()
    {
        std::exception_ptr error;
        try {
            scrolled();
        } catch (...) {
            error = std::current_exception();
        }
        writeIfThrough();
        if (error)
            std::rethrow_exception(error);
    }

    // Leaves Edit/Insert before a move: posts a changed record, drops an unchanged one.
    // Returns what a post did, so a row chosen before can be followed.
    PostMove settle()
    {
        if (state != State::Edit && state != State::Insert)
            return {};
        if (recordModified) {
            PostMove m = postBuffer();
            emit q->stateChanged();
            announce(m);
            writeIfThrough();
            return m;
        }
        dropPending();
        return {};
    }

    void dropPending()
    {
        if (state != State::Edit && state != State::Insert)
            return;
        const bool wasInsert = state == State::Insert;
        buffer.clear();
        recordModified = false;
        state = State::Browse;
        if (wasInsert && records() == 0)
            eofFlag = bofFlag = true;
        emit q->stateChanged();
        if (wasInsert)
            viewsScrolled();   // the views show the current record again
    }

    void write()
    {
        if (fileName.isEmpty())
            fail(QStringLiteral("O conjunto de dados \"%1\" não tem arquivo de dados."));
        const QString path = DataFolder::resolve(fileName);
        removeStaleTemporaries(path);
        // The file takes the records in row order; the list lasts the write only.
        table.records = rows.flat();
        const auto dropList = qScopeGuard([this] { table.records = {}; });
        try {
            DataSetFile::save(path, table);
        } catch (const DataSetWriteError &) {
            throw;
        } catch (const Error &e) {
            throw DataSetWriteError(e.message(), e.causes());
        }
        changed = false;
        standIn = false;   // the file is the dataset's own now
        emit q->written();
    }

    // Once per file opened or created: what an interrupted write left beside it goes.
    void removeStaleTemporaries(const QString &path)
    {
        if (tempsChecked)
            return;
        DataSetFile::removeStaleTemporaries(path);
        tempsChecked = true;
    }

    // Closing: a pending edit goes without a notice (the close tells the views).
    void dropEditSilently();
    // Leaves the open state: the records go, the views hear of it.
    void shut();

    void writeIfThrough()
    {
        if (writeThrough && !fileName.isEmpty() && batchDepth == 0)
            write();
    }

    void startInsert(bool atEnd)
    {
        checkActive();
        settle();
        buffer.assign(table.fields.size(), QVariant());
        recordModified = false;
        insertAt = atEnd ? records() : std::max(cur, 0);
        state = State::Insert;
        eofFlag = bofFlag = false;
        emit q->stateChanged();
        scrolled();
    }

    QVariant currentValue(int p) const
    {
        if (state == State::Edit || state == State::Insert)
            return buffer[size_t(p)];
        if (cur < 0 || cur >= records())
            return {};
        return valueOf(cur, p);
    }

    // Deletes the record at a row; its bytes stay in the arena until it is compacted
    // (at the end of a batch, or at once outside one).
    void removeRow(int row)
    {
        forget(rows.at(row));
        rows.erase(row);
        if (batchDepth == 0)
            compactArena();
    }
};

ClientDataSet::ClientDataSet(const QString &name, QObject *parent)
    : DataSet(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(name);
}

ClientDataSet::~ClientDataSet()
{
    // The exit writes every dataset through a path that can ask the operator; what
    // still fails here goes to the log, and the file stays as it was on disk.
    try {
        close();
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Conjunto de dados \"%1\" fechado sem gravar").arg(d->label()), e);
    }
}

void ClientDataSet::setFileName(const QString &fileName) { d->fileName = fileName; }
QString ClientDataSet::fileName() const { return d->fileName; }

void ClientDataSet::setIndexFieldNames(const QString &names)
{
    if (!d->active) {
        d->indexNames = names;
        return;
    }
    d->settle();
    const QString old = d->indexNames;
    d->indexNames = names;
    try {
        d->applyIndex();
    } catch (...) {
        d->indexNames = old;
        d->keyFields = d->positions(old);
        throw;
    }
    d->table.indexFieldNames = names;
    if (d->batchDepth > 0)
        d->heldChange = true;
    else
        emit dataChanged();
}

QString ClientDataSet::indexFieldNames() const { return d->indexNames; }
void ClientDataSet::setWriteThrough(bool on) { d->writeThrough = on; }

bool ClientDataSet::writeThrough() const { return d->writeThrough; }

void ClientDataSet::clearFieldDefs() { d->defs.clear(); }

void ClientDataSet::addFieldDef(const QString &name, FieldType type, int size)
{
    d->defs.append(FieldDef{name, type, type == FieldType::String ? size : 0});
}

QList<FieldDef> ClientDataSet::fieldDefs() const
{
    return d->active ? d->table.fields : d->defs;
}

void ClientDataSet::createDataSet()
{
    if (d->active)
        d->fail(QStringLiteral("Não é possível executar esta operação com o conjunto de dados \"%1\" aberto."));
    d->checkNotHeld();
    const QString bad = DataSetFile::checkFields(d->defs);
    if (!bad.isEmpty())
        throw Error(QStringLiteral("Definição de campos do conjunto de dados \"%1\" inválida: %2.").arg(d->label(), bad));
    PackedTable t;
    t.fields = d->defs;
    t.indexFieldNames = d->indexNames;
    d->loadTable(std::move(t));
    // A new table is not what any file holds: closing writes it, over an older file too.
    d->changed = true;
    d->tempsChecked = false;
    emit stateChanged();
    emit dataChanged();
}

void ClientDataSet::open()
{
    if (d->active)
        return;
    d->checkNotHeld();
    if (d->fileName.trimmed().isEmpty())
        d->fail(QStringLiteral("Não é possível abrir o conjunto de dados \"%1\": nenhum arquivo de dados foi indicado."));
    const QString path = DataFolder::resolve(d->fileName);
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("Não é possível abrir o conjunto de dados \"%1\": o arquivo de dados \"%2\" não existe.")
                               .arg(d->label(), path));
    PackedTable t = DataSetFile::loadPacked(path);
    for (const QString &part : d->indexNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        const bool found = name.isEmpty() || std::any_of(t.fields.cbegin(), t.fields.cend(), [&name](const FieldDef &f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw Error(QStringLiteral("Não é possível abrir o conjunto de dados \"%1\": o arquivo de dados \"%2\" não tem o campo '%3' do índice \"%4\".")
                                   .arg(d->label(), path, name, d->indexNames));
    }
    t.indexFieldNames = d->indexNames;
    d->loadTable(std::move(t));
    d->tempsChecked = false;
    d->removeStaleTemporaries(path);
    emit stateChanged();
    emit dataChanged();
    if (!(d->records() == 0))
        d->scrolled();
}

void ClientDataSet::close()
{
    if (!d->active)
        return;
    d->dropEditSilently();
    if (!d->fileName.isEmpty()
        && (d->changed || (!d->standIn && !QFileInfo::exists(DataFolder::resolve(d->fileName)))))
        d->write();   // throws and stays open when the file cannot be written
    d->shut();
}

void ClientDataSet::closeWithoutWriting()
{
    if (!d->active)
        return;
    d->dropEditSilently();
    d->shut();
}

PackedTable ClientDataSet::closeTakingRecords()
{
    PackedTable taken;
    if (!d->active)
        return taken;
    d->dropEditSilently();
    taken.fields = d->table.fields;
    taken.indexFieldNames = d->indexNames;
    taken.records = d->rows.flat();
    taken.arena = std::move(d->table.arena);
    d->shut();
    return taken;
}

DataSetTable ClientDataSet::storedTable() const
{
    d->checkActive();
    DataSetTable t;
    t.fields = d->table.fields;
    t.indexFieldNames = d->indexNames;
    const int total = d->records();
    t.records.reserve(size_t(total));
    for (int row = 0; row < total; ++row)
        t.records.push_back(d->layout.decode(d->record(row)));
    return t;
}

void ClientDataSet::Impl::dropEditSilently()
{
    if (state == State::Edit || state == State::Insert) {
        buffer.clear();
        recordModified = false;
        state = State::Browse;
    }
}

void ClientDataSet::Impl::shut()
{
    active = false;
    state = State::Inactive;
    resetStorage();
    cur = -1;
    eofFlag = bofFlag = true;
    changed = false;
    standIn = false;
    heldChange = heldScroll = false;   // the views hear of the close itself
    emit q->stateChanged();
    emit q->dataChanged();
}

void ClientDataSet::setActive(bool on)
{
    if (on)
        open();
    else
        close();
}

bool ClientDataSet::active() const { return d->active; }
bool ClientDataSet::hasUnwrittenChanges() const { return d->active && d->changed; }

void ClientDataSet::standInForFile()
{
    d->checkActive();
    d->changed = false;
    d->standIn = true;
}

bool ClientDataSet::standsInForFile() const { return d->active && d->standIn; }

void ClientDataSet::markSaved()
{
    d->checkActive();
    d->changed = false;
}

void ClientDataSet::holdClosed(const QString &reason)
{
    closeWithoutWriting();
    d->heldClosed = reason;
}

void ClientDataSet::releaseHold()
{
    d->heldClosed.clear();
}

bool ClientDataSet::isHeldClosed() const
{
    return !d->heldClosed.isEmpty();
}

ClientDataSet::State ClientDataSet::state() const { return d->state; }

int ClientDataSet::recordCount() const
{
    d->checkActive();
    return d->records();
}

bool ClientDataSet::isEmpty() const
{
    d->checkActive();
    return (d->records() == 0);
}

void ClientDataSet::first()
{
    d->checkActive();
    d->settle();
    d->cur = (d->records() == 0) ? -1 : 0;
    d->bofFlag = true;
    d->eofFlag = (d->records() == 0);
    d->scrolled();
}

void ClientDataSet::last()
{
    d->checkActive();
    d->settle();
    d->cur = d->records() - 1;
    d->eofFlag = true;
    d->bofFlag = (d->records() == 0);
    d->scrolled();
}

void ClientDataSet::next()
{
    d->checkActive();
    d->settle();
    if (d->cur + 1 < d->records()) {
        ++d->cur;
        d->eofFlag = d->bofFlag = false;
    } else {
        d->eofFlag = true;
        d->bofFlag = (d->records() == 0);
    }
    d->scrolled();
}

void ClientDataSet::prior()
{
    d->checkActive();
    d->settle();
    if (d->cur > 0) {
        --d->cur;
        d->eofFlag = d->bofFlag = false;
    } else {
        d->bofFlag = true;
        d->eofFlag = (d->records() == 0);
    }
    d->scrolled();
}

bool ClientDataSet::eof() const { return !d->active || d->eofFlag; }
bool ClientDataSet::bof() const { return !d->active || d->bofFlag; }

bool ClientDataSet::locate(const QString &fields, const QVariantList &values)
{
    d->checkActive();
    const std::vector<int> pos = d->positions(fields);
    if (pos.empty() || int(pos.size()) != values.size())
        throw Error(QStringLiteral("Pesquisa no conjunto de dados \"%1\": %2 campo(s) e %3 valor(es).")
                               .arg(d->label())
                               .arg(pos.size())
                               .arg(values.size()));
    // The values sought, encoded as a record of their own, so each stored record is
    // compared without decoding it. A text longer than its field matches nothing.
    DataSetRecord wanted(size_t(d->table.fields.size()));
    bool possible = true;
    for (int i = 0; i < int(pos.size()); ++i) {
        const QVariant v = d->normalize(pos[size_t(i)], values[i], false);
        if (d->layout.type(pos[size_t(i)]) == FieldType::String && v.toString().size() > d->table.fields[pos[size_t(i)]].size)
            possible = false;
        else
            wanted[size_t(pos[size_t(i)])] = v;
    }
    d->settle();
    if (!possible)
        return false;
    QByteArray probe;
    d->layout.encode(wanted, probe);
    const RecordLayout &layout = d->layout;
    std::vector<FieldSlice> sought;
    for (int p : pos)
        sought.push_back(layout.slice(probe.constData(), p));
    const char *arena = d->table.arena.constData();
    int found = -1;
    d->rows.forEach([&](int row, const RecordSpan &span) {
        const char *rec = arena + span.offset;
        bool match = true;
        for (size_t i = 0; i < pos.size() && match; ++i)
            match = RecordLayout::compare(layout.type(pos[i]), layout.slice(rec, pos[i]), sought[i]) == 0;
        if (match)
            found = row;
        return !match;
    });
    if (found < 0)
        return false;
    d->cur = found;
    d->eofFlag = d->bofFlag = false;
    d->scrolled();
    return true;
}

void ClientDataSet::insert() { d->startInsert(false); }
void ClientDataSet::append() { d->startInsert(true); }

void ClientDataSet::edit()
{
    d->checkActive();
    if (d->state == State::Edit || d->state == State::Insert)
        return;
    if ((d->records() == 0)) {
        insert();
        return;
    }
    d->buffer = d->layout.decode(d->record(d->cur));
    d->recordModified = false;
    d->state = State::Edit;
    emit stateChanged();
}

void ClientDataSet::post()
{
    d->checkActive();
    if (d->state != State::Edit && d->state != State::Insert)
        d->fail(QStringLiteral("O conjunto de dados \"%1\" não está em modo de edição ou inserção."));
    const Impl::PostMove m = d->postBuffer();
    emit stateChanged();
    d->announce(m);
    d->writeIfThrough();
}

void ClientDataSet::cancel()
{
    d->checkActive();
    d->dropPending();
}

bool ClientDataSet::modified() const { return d->recordModified; }

void ClientDataSet::reserve(int records)
{
    d->reserveHint = std::max(records, 0);
}

void ClientDataSet::appendTexts(std::span<const QStringView> texts)
{
    d->checkActive();
    const int fields = int(d->table.fields.size());
    if (texts.size() != size_t(fields))
        throw Error(QStringLiteral("Registro de %1 texto(s) para os %2 campo(s) do conjunto de dados \"%3\".")
                               .arg(texts.size()).arg(fields).arg(d->label()));
    d->settle();
    // Encoded straight at the arena's end; texts longer than their fields are cut, as
    // setFieldValue cuts them.
    QByteArray &arena = d->table.arena;
    const qsizetype start = arena.size();
    if (d->layout.takesTexts()) {
        d->layout.encodeTexts(texts, arena);
    } else {
        DataSetRecord values(static_cast<size_t>(fields));
        for (int p = 0; p < fields; ++p)
            if (!texts[size_t(p)].isNull())
                values[size_t(p)] = d->normalize(p, texts[size_t(p)].toString(), true);
        d->layout.encode(values, arena);
    }
    const RecordSpan span{start, arena.size() - start};
    d->liveBytes += span.size;
    const int row = d->placeNew(span, d->records());
    d->cur = row;
    d->changed = true;
    d->eofFlag = d->bofFlag = false;
    d->notify(&DataSet::rowInserted, row);
    d->scrolledThenWrite();
}

void ClientDataSet::deleteRecord()
{
    d->checkActive();
    if (d->state == State::Insert) {
        d->dropPending();
        return;
    }
    if ((d->records() == 0))
        d->fail(QStringLiteral("Não é possível executar esta operação com o conjunto de dados \"%1\" vazio."));
    if (d->state == State::Edit) {
        d->buffer.clear();
        d->recordModified = false;
        d->state = State::Browse;
        emit stateChanged();
    }
    const int row = d->cur;
    d->removeRow(row);
    d->cur = std::min(row, d->records() - 1);
    d->changed = true;
    d->eofFlag = d->bofFlag = (d->records() == 0);
    d->notify(&DataSet::rowRemoved, row);
    d->scrolledThenWrite();
}

QVariant ClientDataSet::fieldValue(const QString &field) const
{
    d->checkActive();
    const int p = d->position(field);
    return d->currentValue(p);
}

void ClientDataSet::setFieldValue(const QString &field, const QVariant &value)
{
    d->checkActive();
    const int p = d->position(field);
    if (d->state != State::Edit && d->state != State::Insert)
        d->fail(QStringLiteral("O conjunto de dados \"%1\" não está em modo de edição ou inserção."));
    d->buffer[p] = d->normalize(p, value, true);
    d->recordModified = true;
}

void ClientDataSet::setAfterScrollHandler(std::function<void(ClientDataSet *)> handler)
{
    d->scrollHandler = std::move(handler);
}

int ClientDataSet::fieldIndex(const QString &name) const
{
    if (d->active) {
        return d->find(name);
    }
    for (int i = 0; i < d->defs.size(); ++i)
        if (d->defs[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ClientDataSet::fieldValue(int index) const
{
    d->checkActive();
    const int p = d->position(index);
    return d->currentValue(p);
}

void ClientDataSet::setFieldValue(int index, const QVariant &value)
{
    d->checkActive();
    const int p = d->position(index);
    if (d->state != State::Edit && d->state != State::Insert)
        d->fail(QStringLiteral("O conjunto de dados \"%1\" não está em modo de edição ou inserção."));
    d->buffer[p] = d->normalize(p, value, true);
    d->recordModified = true;
}

QVariant ClientDataSet::valueAt(int row, int fieldIndex) const
{
    d->checkActive();
    const int p = d->position(fieldIndex);
    if (row < 0 || row >= d->records())
        return {};
    return d->valueOf(row, p);
}

bool ClientDataSet::inBatch() const { return d->batchDepth > 0; }

void ClientDataSet::beginBatch() { ++d->batchDepth; }

void ClientDataSet::endBatch()
{
    if (d->batchDepth == 0 || --d->batchDepth > 0)
        return;
    d->compactArena();
    const bool change = d->heldChange, scroll = d->heldScroll;
    d->heldChange = d->heldScroll = false;
    if (change)
        emit dataChanged();
    if (scroll)
        emit afterScroll();
    if (d->active && d->writeThrough && d->changed && !d->fileName.isEmpty())
        d->write();   // throws; the records stay and the next write or close tries again
}

BatchScope::BatchScope(ClientDataSet *dataSet) : m_dataSet(dataSet), m_open(dataSet != nullptr)
{
    if (dataSet)
        dataSet->beginBatch();
}

BatchScope::~BatchScope()
{
    // Kept in memory: the next write or close() reports it again. Logged, as nothing
    // else can tell of it from here.
    try {
        finish();
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Lote terminado sem gravar"), e);
    }
}

void BatchScope::finish()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_dataSet)
        m_dataSet->endBatch();
}

bool ClientDataSet::hasField(const QString &field) const
{
    if (d->active)
        return d->find(field) >= 0;
    for (const FieldDef &f : d->defs)
        if (f.name.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ClientDataSet::saveToFile()
{
    d->checkActive();
    d->write();
}

bool ClientDataSet::saveToFileIfDifferent()
{
    d->checkActive();
    if (!d->fileName.isEmpty()) {
        try {
            if (holdsSameAs(DataSetFile::loadPacked(DataFolder::resolve(d->fileName)))) {
                d->changed = false;
                d->standIn = false;   // the file is the dataset's own
                return false;
            }
        } catch (const Error &) {
            // Missing, damaged or not a file of its own: the write below makes it, or
            // refuses it by name.
        }
    }
    d->write();
    return true;
}

bool ClientDataSet::holdsSameAs(const PackedTable &file) const
{
    if (!d->active)
        return false;
    // The records as a write would put them: in row order, which need not be the
    // arena's. The arena and the fields are shared, not copied.
    PackedTable mine;
    mine.fields = d->table.fields;
    mine.arena = d->table.arena;
    mine.records = d->rows.flat();
    return DataSetFile::sameRecords(mine, file);
}

QStringList ClientDataSet::fieldNames() const
{
    QStringList names;
    for (const FieldDef &f : fieldDefs())
        names.append(f.name);
    return names;
}

QVariant ClientDataSet::valueAt(int row, const QString &field) const
{
    d->checkActive();
    const int p = d->position(field);
    if (row < 0 || row >= d->records())
        return {};
    return d->valueOf(row, p);
}

int ClientDataSet::currentRow() const
{
    if (!d->active || d->state == State::Insert)
        return -1;
    return d->cur;
}

void ClientDataSet::moveToRow(int row)
{
    d->checkActive();
    if (row < 0 || row >= d->records() || (row == d->cur && d->state != State::Insert))
        return;
    // Posting the pending record may move records: follow the row that was chosen.
    const Impl::PostMove m = d->settle();
    if (m.happened) {
        if (m.inserted) {
            if (m.to <= row)
                ++row;
        } else if (m.from < row && row <= m.to) {
            --row;
        } else if (m.to <= row && row < m.from) {
            ++row;
        }
    }
    d->cur = std::clamp(row, 0, d->records() - 1);
    d->eofFlag = d->bofFlag = false;
    d->scrolled();
}

} // namespace kvr
