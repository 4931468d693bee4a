#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <exception>
#include <limits>
#include <numeric>

namespace kvr {

namespace {

int compareValues(FieldType type, const QVariant &a, const QVariant &b)
{
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);   // no value sorts first
    switch (type) {
    case FieldType::Integer: {
        const int x = a.toInt(), y = b.toInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Date: {
        const qint64 x = a.toDate().toJulianDay(), y = b.toDate().toJulianDay();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::String:
        return a.toString().compare(b.toString(), Qt::CaseSensitive);
    case FieldType::Boolean:
        return int(a.toBool()) - int(b.toBool());
    }
    return 0;
}

QString cutText(QString s, int size)
{
    if (s.size() > size) {
        // Never leave half of a surrogate pair behind.
        const int n = s.at(size - 1).isHighSurrogate() ? size - 1 : size;
        s.truncate(n);
    }
    return s;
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
    DataSetTable table;
    QHash<QString, int> fieldPos;   // lower-case name -> position
    std::vector<int> keyFields;     // positions of the index fields
    int cur = -1;
    bool eofFlag = true;
    bool bofFlag = true;
    bool changed = false;           // stored records differ from the file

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
        throw DataSetError(what.arg(label()));
    }
    void checkActive() const
    {
        if (!active)
            fail(QStringLiteral("Não é possível executar esta operação com o conjunto de dados \"%1\" fechado."));
    }
    int records() const { return int(table.records.size()); }

    int position(int index) const
    {
        if (index < 0 || index >= table.fields.size())
            throw DataSetError(QStringLiteral("Campo número %1 não existe no conjunto de dados \"%2\".").arg(index).arg(label()));
        return index;
    }

    int position(const QString &field) const
    {
        const auto it = fieldPos.constFind(field.trimmed().toLower());
        if (it == fieldPos.constEnd())
            throw DataSetError(QStringLiteral("Campo '%1' não encontrado.").arg(field));
        return it.value();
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

    int compareKeys(const DataSetRecord &a, const DataSetRecord &b) const
    {
        for (int p : keyFields) {
            const int c = compareValues(table.fields[p].type, a[p], b[p]);
            if (c != 0)
                return c;
        }
        return 0;
    }

    // Place after every record whose key is not greater: equal keys keep the order
    // in which they were posted.
    int upperBound(const DataSetRecord &rec) const
    {
        const auto it = std::upper_bound(table.records.begin(), table.records.end(), rec,
                                         [this](const DataSetRecord &a, const DataSetRecord &b) {
                                             return compareKeys(a, b) < 0;
                                         });
        return int(it - table.records.begin());
    }

    // Orders the records by the index, keeping the current record current.
    void applyIndex()
    {
        keyFields = positions(indexNames);
        if (keyFields.empty() || table.records.empty())
            return;
        std::vector<int> order(table.records.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return compareKeys(table.records[a], table.records[b]) < 0;
        });
        std::vector<DataSetRecord> sorted;
        sorted.reserve(order.size());
        int newCur = -1;
        for (int i = 0; i < int(order.size()); ++i) {
            if (order[i] == cur)
                newCur = i;
            sorted.push_back(std::move(table.records[order[i]]));
        }
        table.records = std::move(sorted);
        cur = newCur;
    }

    void loadTable(DataSetTable &&t)
    {
        QHash<QString, int> pos;
        pos.reserve(t.fields.size());
        for (int i = 0; i < t.fields.size(); ++i)
            pos.insert(t.fields[i].name.toLower(), i);
        table = std::move(t);
        fieldPos = std::move(pos);
        cur = table.records.empty() ? -1 : 0;
        try {
            applyIndex();
        } catch (...) {
            table = {};
            fieldPos.clear();
            keyFields.clear();
            cur = -1;
            throw;
        }
        cur = table.records.empty() ? -1 : 0;
        eofFlag = table.records.empty();
        bofFlag = true;
        changed = false;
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
                throw DataSetError(QStringLiteral("'%1' is not a valid boolean value").arg(value.toString()));
            }
            bool ok = false;
            const double n = value.toDouble(&ok);
            if (!ok)
                throw DataSetError(QStringLiteral("'%1' is not a valid boolean value").arg(value.toString()));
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
                    throw DataSetError(QStringLiteral("'%1' não é uma data válida.").arg(value.toString()));
            } else {
                throw DataSetError(QStringLiteral("'%1' não é uma data válida.").arg(value.toString()));
            }
            if (!d.isValid())
                return {};
            if (d.year() < 1 || d.year() > 9999)
                throw DataSetError(QStringLiteral("'%1' não é uma data válida.").arg(value.toString()));
            return d;
        }
        }
        return {};
    }

    struct PostMove { bool happened = false; bool inserted = false; int from = -1; int to = -1; };

    // Stores the pending record; returns where it went.
    PostMove postBuffer()
    {
        PostMove m;
        m.happened = true;
        if (state == State::Insert) {
            const int pos = keyFields.empty() ? std::clamp(insertAt, 0, records()) : upperBound(buffer);
            table.records.insert(table.records.begin() + pos, std::move(buffer));
            m.inserted = true;
            m.to = pos;
        } else {
            const bool keyChanged = !keyFields.empty() && compareKeys(table.records[cur], buffer) != 0;
            m.from = cur;
            if (keyChanged) {
                table.records.erase(table.records.begin() + cur);
                const int pos = upperBound(buffer);
                table.records.insert(table.records.begin() + pos, std::move(buffer));
                m.to = pos;
            } else {
                table.records[cur] = std::move(buffer);
                m.to = cur;
            }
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
        if (wasInsert && table.records.empty())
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
        DataSetFile::save(path, table);
        changed = false;
    }

    // Once per file opened or created: what an interrupted write left beside it goes.
    void removeStaleTemporaries(const QString &path)
    {
        if (tempsChecked)
            return;
        DataSetFile::removeStaleTemporaries(path);
        tempsChecked = true;
    }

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

    const DataSetRecord *currentRecord() const
    {
        if (state == State::Edit || state == State::Insert)
            return &buffer;
        if (cur < 0 || cur >= records())
            return nullptr;
        return &table.records[cur];
    }
};

ClientDataSet::ClientDataSet(const QString &name, QObject *parent)
    : DataSet(parent), d(new Impl(this))
{
    setObjectName(name);
}

ClientDataSet::~ClientDataSet()
{
    try {
        close();
    } catch (...) {
        // Nothing can be reported from here; the data stays as it was on disk.
    }
    delete d;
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
    const QString bad = DataSetFile::checkFields(d->defs);
    if (!bad.isEmpty())
        throw DataSetError(QStringLiteral("Definição de campos do conjunto de dados \"%1\" inválida: %2.").arg(d->label(), bad));
    DataSetTable t;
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
    if (d->fileName.trimmed().isEmpty())
        d->fail(QStringLiteral("Não é possível abrir o conjunto de dados \"%1\": nenhum arquivo de dados foi indicado."));
    const QString path = DataFolder::resolve(d->fileName);
    if (!QFileInfo::exists(path))
        throw DataSetError(QStringLiteral("Não é possível abrir o conjunto de dados \"%1\": o arquivo de dados \"%2\" não existe.")
                               .arg(d->label(), path));
    DataSetTable t = DataSetFile::load(path);
    for (const QString &part : d->indexNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        const bool found = name.isEmpty() || std::any_of(t.fields.cbegin(), t.fields.cend(), [&name](const FieldDef &f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw DataSetError(QStringLiteral("Não é possível abrir o conjunto de dados \"%1\": o arquivo de dados \"%2\" não tem o campo '%3' do índice \"%4\".")
                                   .arg(d->label(), path, name, d->indexNames));
    }
    t.indexFieldNames = d->indexNames;
    d->loadTable(std::move(t));
    d->tempsChecked = false;
    d->removeStaleTemporaries(path);
    emit stateChanged();
    emit dataChanged();
    if (!d->table.records.empty())
        d->scrolled();
}

void ClientDataSet::close()
{
    if (!d->active)
        return;
    if (d->state == State::Edit || d->state == State::Insert) {
        d->buffer.clear();
        d->recordModified = false;
        d->state = State::Browse;
    }
    if (!d->fileName.isEmpty() && (d->changed || !QFileInfo::exists(DataFolder::resolve(d->fileName))))
        d->write();   // throws and stays open when the file cannot be written
    d->active = false;
    d->state = State::Inactive;
    d->table = {};
    d->fieldPos.clear();
    d->keyFields.clear();
    d->cur = -1;
    d->eofFlag = d->bofFlag = true;
    d->changed = false;
    d->heldChange = d->heldScroll = false;   // the views hear of the close itself
    emit stateChanged();
    emit dataChanged();
}

void ClientDataSet::setActive(bool on)
{
    if (on)
        open();
    else
        close();
}

bool ClientDataSet::active() const { return d->active; }
ClientDataSet::State ClientDataSet::state() const { return d->state; }

int ClientDataSet::recordCount() const
{
    d->checkActive();
    return d->records();
}

bool ClientDataSet::isEmpty() const
{
    d->checkActive();
    return d->table.records.empty();
}

void ClientDataSet::first()
{
    d->checkActive();
    d->settle();
    d->cur = d->table.records.empty() ? -1 : 0;
    d->bofFlag = true;
    d->eofFlag = d->table.records.empty();
    d->scrolled();
}

void ClientDataSet::last()
{
    d->checkActive();
    d->settle();
    d->cur = d->records() - 1;
    d->eofFlag = true;
    d->bofFlag = d->table.records.empty();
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
        d->bofFlag = d->table.records.empty();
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
        d->eofFlag = d->table.records.empty();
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
        throw DataSetError(QStringLiteral("Pesquisa no conjunto de dados \"%1\": %2 campo(s) e %3 valor(es).")
                               .arg(d->label())
                               .arg(pos.size())
                               .arg(values.size()));
    std::vector<QVariant> wanted;
    for (int i = 0; i < int(pos.size()); ++i)
        wanted.push_back(d->normalize(pos[i], values[i], false));
    d->settle();
    for (int r = 0; r < d->records(); ++r) {
        const DataSetRecord &rec = d->table.records[r];
        bool match = true;
        for (int i = 0; i < int(pos.size()) && match; ++i) {
            const QVariant &a = rec[pos[i]];
            const QVariant &b = wanted[i];
            match = a.isNull() == b.isNull()
                && (a.isNull() || compareValues(d->table.fields[pos[i]].type, a, b) == 0);
        }
        if (match) {
            d->cur = r;
            d->eofFlag = d->bofFlag = false;
            d->scrolled();
            return true;
        }
    }
    return false;
}

void ClientDataSet::insert() { d->startInsert(false); }
void ClientDataSet::append() { d->startInsert(true); }

void ClientDataSet::edit()
{
    d->checkActive();
    if (d->state == State::Edit || d->state == State::Insert)
        return;
    if (d->table.records.empty()) {
        insert();
        return;
    }
    d->buffer = d->table.records[d->cur];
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

void ClientDataSet::deleteRecord()
{
    d->checkActive();
    if (d->state == State::Insert) {
        d->dropPending();
        return;
    }
    if (d->table.records.empty())
        d->fail(QStringLiteral("Não é possível executar esta operação com o conjunto de dados \"%1\" vazio."));
    if (d->state == State::Edit) {
        d->buffer.clear();
        d->recordModified = false;
        d->state = State::Browse;
        emit stateChanged();
    }
    const int row = d->cur;
    d->table.records.erase(d->table.records.begin() + row);
    d->cur = std::min(row, d->records() - 1);
    d->changed = true;
    d->eofFlag = d->bofFlag = d->table.records.empty();
    d->notify(&DataSet::rowRemoved, row);
    d->scrolledThenWrite();
}

QVariant ClientDataSet::fieldValue(const QString &field) const
{
    d->checkActive();
    const int p = d->position(field);
    const DataSetRecord *rec = d->currentRecord();
    return rec ? (*rec)[p] : QVariant();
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
        const auto it = d->fieldPos.constFind(name.trimmed().toLower());
        return it == d->fieldPos.constEnd() ? -1 : it.value();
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
    const DataSetRecord *rec = d->currentRecord();
    return rec ? (*rec)[p] : QVariant();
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
    return d->table.records[row][p];
}

bool ClientDataSet::inBatch() const { return d->batchDepth > 0; }

void ClientDataSet::beginBatch() { ++d->batchDepth; }

void ClientDataSet::endBatch()
{
    if (d->batchDepth == 0 || --d->batchDepth > 0)
        return;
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
    try {
        finish();
    } catch (...) {
        // Kept in memory: the next write or close() reports it again.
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
        return d->fieldPos.contains(field.trimmed().toLower());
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
    return d->table.records[row][p];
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
