// The client dataset's field presentation (visibility, label, display text) and its own binary and
// XML packets, saved and loaded back.
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/dataset/ClientDataSet.h"

using namespace vtq::dataset;

// Lets gtest print a QString in failure messages as quoted UTF-8 text instead of raw bytes; it
// sits outside the anonymous namespace so that gtest's lookup by argument type can reach it.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST(ClientDataSetField, LabelVisibilityAndDisplayText) {
    ClientDataSet ds;
    FieldDef valor{"VALOR", FieldType::Float};
    valor.displayLabel = QStringLiteral("Valor total");
    // The display format takes the raw value and prints it with two decimals, so 2.5 shows as "R$
    // 2.50", while asString keeps "2.5".
    valor.displayFormat = [](const QVariant& v) { return QStringLiteral("R$ %1").arg(v.toDouble(), 0, 'f', 2); };
    // The order of these definitions fixes the field indices 0, 1 and 2 that field() uses below.
    ds.fieldDefs = {{"ID", FieldType::Integer}, valor, {"QUANDO", FieldType::Date}};
    ds.createDataSet();
    ds.appendRecord({1, 2.5, QDate(2026, 3, 4)});
    // The second row holds NULL in VALOR and QUANDO so that, after next(), the format can be shown
    // to be skipped for NULL.
    ds.appendRecord({2, QVariant(), QVariant()});
    // field() reads the current record, so the cursor must be on the first row before any check.
    ds.first();

    EXPECT_EQ(ds.field(0).displayLabel(), "ID");   // no label: the name
    EXPECT_EQ(ds.field(1).displayLabel(), "Valor total");
    EXPECT_TRUE(ds.field(0).visible());
    EXPECT_EQ(ds.field(1).asString(), "2.5");   // the value as text ignores the display format
    EXPECT_EQ(ds.field(1).displayText(), "R$ 2.50");
    // A Date field with no display format still shows day/month/year.
    EXPECT_EQ(ds.field(2).displayText(), "04/03/2026");
    ds.next();
    EXPECT_EQ(ds.field(1).displayText(), "");   // a NULL never reaches the format

    ds.field(0).setVisible(false);
    ds.field(0).setDisplayLabel(QStringLiteral("Código"));
    // fieldByName matches "id" to "ID" regardless of case, and it returns the same field whose
    // visibility and label were just changed.
    EXPECT_FALSE(ds.fieldByName("id").visible());
    EXPECT_EQ(ds.fieldByName("id").displayLabel(), "Código");
}

// Runs every TEST_P below once for each packet format given in the instantiation.
class PacketTest : public ::testing::TestWithParam<DataPacketFormat> {
protected:
    // Covers each field type shown here, with one row of awkward values and two rows of NULLs and
    // extremes, so a round trip has to keep types, exact values and field metadata.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        FieldDef nome{"NOME", FieldType::String, 60};
        nome.displayLabel = QStringLiteral("Nome do cliente");
        FieldDef oculto{"OCULTO", FieldType::Memo};
        oculto.visible = false;
        oculto.kind = FieldKind::InternalCalc;
        // A combination of several provider flags, compared field by field after the load.
        oculto.providerFlags = InUpdate | InKey | Hidden;
        ds.fieldDefs = {{"ID", FieldType::Integer},
                        nome,
                        {"GRANDE", FieldType::LargeInt},
                        {"VALOR", FieldType::Float},
                        {"PRECO", FieldType::Currency},
                        {"ATIVO", FieldType::Boolean},
                        {"DIA", FieldType::Date},
                        {"MOMENTO", FieldType::DateTime},
                        oculto};
        ds.createDataSet();
        // The text mixes quotes, angle brackets, an ampersand, CR LF, a tab and a trailing space,
        // which a writer must escape or keep untrimmed; 9007199254740993 is 2^53 + 1, which a
        // double cannot hold, so it must travel as an integer.
        ds.appendRecord({1, QString::fromUtf8("Ação \"x\"; <b> & 'y'\r\nlinha\n\tfim "), Q_INT64_C(9007199254740993),
                         0.1, 12.3456, true, QDate(2026, 12, 16), QDateTime(QDate(2026, 12, 16), QTime(8, 30, 15, 250)),
                         QStringLiteral("  espaços  ")});
        // An empty string next to NULLs, so the load must keep "" apart from NULL; -1e-300 tests a
        // tiny negative double.
        ds.appendRecord({2, QString(""), QVariant(), -1e-300, QVariant(), false, QVariant(), QVariant(), QVariant()});
        ds.appendRecord({QVariant(), QVariant(), Q_INT64_C(-1), 1e300, 0, QVariant(), QDate(1899, 12, 30),
                         QDateTime(QDate(1, 1, 1), QTime(0, 0)), QString()});
    }
    QString file() const { return dir.filePath(QStringLiteral("pacote")); }

    QTemporaryDir dir;
    // The source gets its own name so the load can be shown not to overwrite the destination's
    // name.
    ClientDataSet ds{QStringLiteral("cdsOrigem")};
};

TEST_P(PacketTest, SavesAndLoadsEqual) {
    ds.saveToFile(file(), GetParam());
    ClientDataSet back(QStringLiteral("cdsDestino"));
    // The destination is already open with another field and a row, so the load must replace both
    // schema and data rather than merge into them.
    back.fieldDefs = {{"OUTRO", FieldType::String}};
    back.createDataSet();
    back.appendRecord({QStringLiteral("substituído")});
    back.loadFromFile(file(), GetParam());

    EXPECT_EQ(back.name(), "cdsDestino");
    ASSERT_EQ(back.fieldCount(), ds.fieldCount());
    for (int c = 0; c < ds.fieldCount(); ++c) {
        SCOPED_TRACE(ds.field(c).fieldName().toStdString());
        EXPECT_EQ(back.field(c).fieldName(), ds.field(c).fieldName());
        EXPECT_EQ(back.field(c).dataType(), ds.field(c).dataType());
        EXPECT_EQ(back.field(c).fieldKind(), ds.field(c).fieldKind());
        EXPECT_EQ(back.field(c).providerFlags(), ds.field(c).providerFlags());
        EXPECT_EQ(back.field(c).visible(), ds.field(c).visible());
        EXPECT_EQ(back.field(c).displayLabel(), ds.field(c).displayLabel());
        // Size is read from fieldDefs because field() exposes no size accessor here.
        EXPECT_EQ(back.fieldDefs[size_t(c)].size, ds.fieldDefs[size_t(c)].size);
    }
    ASSERT_EQ(back.recordCount(), 3);
    // After a load the cursor sits on the first record (recNo counts from 0).
    EXPECT_EQ(back.recNo(), 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < ds.fieldCount(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " field " << c);
            const QVariant a = ds.value(r, c), b = back.value(r, c);
            EXPECT_EQ(a.isNull(), b.isNull());   // NULL stays apart from ""
            // Equal types matter as well as equal values: a LargeInt coming back as a double, or a
            // Date coming back as a DateTime, would fail here.
            EXPECT_EQ(a.typeId(), b.typeId());
            EXPECT_EQ(a, b);
        }
}

TEST_P(PacketTest, RefusesClosedDatasetsAndForeignFiles) {
    ClientDataSet closed;
    // Saving a closed dataset throws before anything is written, so no file is left behind.
    EXPECT_THROW(closed.saveToFile(file(), GetParam()), DataSetError);
    EXPECT_FALSE(QFile::exists(file()));

    // Each of these is written in place of a packet and must be refused by both formats.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not a packet"), QByteArray("<cds><row/></cds>"),
                                    QByteArray("VTQCDS\0\0\0\0\x09", 11)}) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ClientDataSet other;
        EXPECT_THROW(other.loadFromFile(file(), GetParam()), DataSetError) << bytes.toStdString();
    }
    EXPECT_THROW(ds.loadFromFile(dir.filePath(QStringLiteral("missing")), GetParam()), DataSetError);
    // Still the three rows from SetUp.
    EXPECT_EQ(ds.recordCount(), 3);   // a failed load leaves the dataset as it was
}

// The name generator makes each test name end in /Binary or /Xml.
INSTANTIATE_TEST_SUITE_P(Formats, PacketTest, ::testing::Values(DataPacketFormat::Binary, DataPacketFormat::Xml),
                         [](const auto& info) {
                             return std::string(info.param == DataPacketFormat::Binary ? "Binary" : "Xml");
                         });

// A packet saved by one format is not read as the other.
TEST(Packet, FormatsDoNotMix) {
    QTemporaryDir dir;
    ClientDataSet ds;
    ds.fieldDefs = {{"ID", FieldType::Integer}};
    ds.createDataSet();
    ds.appendRecord({1});
    const QString bin = dir.filePath("a.cds"), xml = dir.filePath("a.xml");
    ds.saveToFile(bin, DataPacketFormat::Binary);
    ds.saveToFile(xml, DataPacketFormat::Xml);
    ClientDataSet other;
    EXPECT_THROW(other.loadFromFile(bin, DataPacketFormat::Xml), DataSetError);
    EXPECT_THROW(other.loadFromFile(xml, DataPacketFormat::Binary), DataSetError);
}

}  // namespace
