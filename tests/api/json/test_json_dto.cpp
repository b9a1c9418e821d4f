// Rules of the JSON document mapper, on small fixture classes.

#include <gtest/gtest.h>

#include <functional>

#include "api/json/Pkg.Json.DTO.h"
#include "platform/vcl/WallClock.h"
#include "support/ScopedTimeZone.h"

namespace {

// A plain class rather than a TJsonDTO, mapped for use as a sub-object and as a list element. Its
// JSON names "id" and "name" are also its field-style names.
class TSub {
public:
    qint64 FId = 0;
    QString FName;
    VTQ_JSON_CLASS
};
VTQ_JSON_MAP(TSub,
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FName), "name"))

// A document in the shape of the order and queue documents: JSON names that differ from the
// field names, a read-only member, a date, a sub-object and a top-level "Items" list.
class TDoc : public TJsonDTO {
public:
    qint64 FId = 0;
    QString FMessage;
    qint32 FCount = 0;
    double FValor = 0;
    bool FAtivo = false;
    QDateTime FDtinclusao;
    QString FSecret;
    TSub FSub;
    TListPair<TSub> FItems;

    TObjectList<TSub>& Items() { return FItems.list(); }
    VTQ_JSON_DTO
};
VTQ_JSON_MAP(TDoc,
             .field(VTQ_F(FId), "NUMPEDRCA")
             .field(VTQ_F(FMessage), "message")
             .field(VTQ_F(FCount), "count")
             .field(VTQ_F(FValor), "VALOR")
             .field(VTQ_F(FAtivo), "ativo")
             .field(VTQ_F(FDtinclusao), "DTINCLUSAO", SuppressZeroAttribute{})
             .field(VTQ_F(FSecret), "secret", JSONMarshalled(false))
             .field(VTQ_F(FSub), "sub")
             .list(VTQ_F(FItems), "Items"))

// Lists read under the marketplace's name and left out of the written form.
class TOrder : public TJsonDTO {
public:
    QString FStatus;
    TListPair<TSub> FItems;
    TObjectList<TSub>& Items() { return FItems.list(); }
    VTQ_JSON_DTO
};
VTQ_JSON_MAP(TOrder,
             .field(VTQ_F(FStatus), "STATUS")
             .list(VTQ_F(FItems), "items", JSONMarshalled(false)))

class TNoItems : public TJsonDTO {
public:
    QString FName;
    VTQ_JSON_DTO
};
VTQ_JSON_MAP(TNoItems, .field(VTQ_F(FName), "name"))

// Recursive lists, and a live-instance count to see that elements are freed.
class TNode : public TJsonDTO {
public:
    // Every construction and destruction moves the shared counter, so NestedOwnershipAndOneLoad
    // can check that list elements are freed with their owner.
    TNode() { ++live; }
    ~TNode() override { --live; }
    static inline int live = 0;
    TListPair<TNode> FChildren;
    qint64 FId = 0;
    TObjectList<TNode>& Children() { return FChildren.list(); }
    VTQ_JSON_DTO
};
VTQ_JSON_MAP(TNode,
             .list(VTQ_F(FChildren), "children")
             .field(VTQ_F(FId), "id"))

// A queue row: a plain object, not a document.
class TRow {
public:
    qint32 FCodfila = 0;
    QString FJsonpost;
    QDateTime FDtprocessamento;
    VTQ_JSON_CLASS
};
// Mapped with VTQ_JSON_CLASS and driven by the free vtq::json::fromJson and toJson functions
// instead of setAsJson.
VTQ_JSON_MAP(TRow,
             .field(VTQ_F(FCodfila), "CODFILA")
             .field(VTQ_F(FJsonpost), "JSONPOST")
             .field(VTQ_F(FDtprocessamento), "DTPROCESSAMENTO", SuppressZeroAttribute{}))

struct ReadCase {
    const char* name;
    const char* json;
    std::function<void(TDoc&)> expect;
};

TEST(JsonDtoReading, MemberRules) {
    // A member matches its exact JSON name, or its field-style name (the field name without F) in
    // any case. When both spellings appear, the later one in the text wins: {"id":7,"NUMPEDRCA":9}
    // gives 9. 9007199254740993 is 2^53+1, which a double cannot hold, so an exact result shows
    // the integer was kept.
    const ReadCase cases[] = {
        {"exact JSON name", R"({"NUMPEDRCA": 5})", [](TDoc& d) { EXPECT_EQ(d.FId, 5); }},
        {"field-style name", R"({"id": 7})", [](TDoc& d) { EXPECT_EQ(d.FId, 7); }},
        {"field-style name, other case", R"({"ID": 7, "MESSAGE": "m"})",
         [](TDoc& d) { EXPECT_EQ(d.FId, 7); EXPECT_EQ(d.FMessage, "m"); }},
        {"both spellings, later wins", R"({"id": 7, "NUMPEDRCA": 9})", [](TDoc& d) { EXPECT_EQ(d.FId, 9); }},
        {"both spellings, reversed", R"({"NUMPEDRCA": 9, "id": 7})", [](TDoc& d) { EXPECT_EQ(d.FId, 7); }},
        {"message twice", R"({"message": "a", "Message": "b"})", [](TDoc& d) { EXPECT_EQ(d.FMessage, "b"); }},
        {"message twice, reversed", R"({"Message": "b", "message": "a"})", [](TDoc& d) { EXPECT_EQ(d.FMessage, "a"); }},
        {"JSON name matched on a read-only member", R"({"secret": "s"})", [](TDoc& d) { EXPECT_EQ(d.FSecret, "s"); }},
        {"field-style name not matched on a read-only member", R"({"Secret": "s"})",
         [](TDoc& d) { EXPECT_EQ(d.FSecret, "keep"); }},
        {"JSON name is exact", R"({"Numpedrca": 5})", [](TDoc& d) { EXPECT_EQ(d.FId, 1); }},
        {"null leaves the member", R"({"message": null, "sub": null, "Items": null})",
         [](TDoc& d) { EXPECT_EQ(d.FMessage, "keep"); EXPECT_EQ(d.FSub.FName, "keep"); }},
        {"unknown members skipped", R"({"details": [{"x": 1}], "extra": {"y": [null]}, "count": 3})",
         [](TDoc& d) { EXPECT_EQ(d.FCount, 3); EXPECT_EQ(d.FMessage, "keep"); }},
        {"dataset export names", R"({"count": 4.0, "valor": 10.5, "dtinclusao": "2024-01-02T03:04:05"})",
         [](TDoc& d) {
             // 4.0 is a whole float and is accepted for a qint32. Lower-case "valor" and
             // "dtinclusao" match as field-style names.
             EXPECT_EQ(d.FCount, 4);
             EXPECT_DOUBLE_EQ(d.FValor, 10.5);
             // A date without a zone is read as a wall-clock value.
             EXPECT_EQ(d.FDtinclusao, vtq::vcl::wallClock(QDate(2024, 1, 2), QTime(3, 4, 5)));
         }},
        {"sub-object filled in place", R"({"sub": {"id": 3}})",
         [](TDoc& d) { EXPECT_EQ(d.FSub.FId, 3); EXPECT_EQ(d.FSub.FName, "keep"); }},
        {"whole numbers from texts and whole floats", R"({"count": "12", "NUMPEDRCA": 9007199254740993})",
         [](TDoc& d) { EXPECT_EQ(d.FCount, 12); EXPECT_EQ(d.FId, 9007199254740993LL); }},
        {"numbers and flags as text", R"({"message": 12.5, "ativo": "TRUE"})",
         [](TDoc& d) { EXPECT_EQ(d.FMessage, "12.5"); EXPECT_TRUE(d.FAtivo); }},
        {"accents, quotes and escapes", R"({"message": "Pe\u00e7a \"Ma\u00e7\u00e3\" – ação\n"})",
         [](TDoc& d) { EXPECT_EQ(d.FMessage, QString::fromUtf8("Peça \"Maçã\" – ação\n")); }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDoc d;
        // Seeding FId with 1 and the texts with "keep" lets a case tell an untouched member from
        // one that was set.
        d.FId = 1;
        d.FMessage = "keep";
        d.FSecret = "keep";
        d.FSub.FName = "keep";
        d.setAsJson(QString::fromUtf8(c.json));
        c.expect(d);
    }
}

TEST(JsonDtoReading, TopLevelValues) {
    // Empty, blank, null, malformed, or trailing text: no throw, and neither members nor Items
    // change.
    for (const char* text : {"", "   ", "null", "{not json", "[1, 2", "{\"message\": \"x\"} trailing"}) {
        SCOPED_TRACE(text);
        TDoc d;
        d.FMessage = "keep";
        EXPECT_NO_THROW(d.setAsJson(QString::fromUtf8(text)));
        EXPECT_EQ(d.FMessage, "keep");
        EXPECT_EQ(d.Items().Count(), 0);
    }
    // A top-level scalar is not an object. It throws EConversionError with this message and leaves
    // the members as they were.
    for (const char* text : {"42", "\"texto\"", "true", "1.5"}) {
        SCOPED_TRACE(text);
        TDoc d;
        d.FMessage = "keep";
        try {
            d.setAsJson(QString::fromUtf8(text));
            ADD_FAILURE() << "no error";
        } catch (const EConversionError& e) {
            EXPECT_EQ(e.message(), "The input value is not a valid Object");
        }
        EXPECT_EQ(d.FMessage, "keep");
    }

    TDoc empty;
    empty.setAsJson("[]");
    EXPECT_EQ(empty.Items().Count(), 0);

    TDoc rows;
    // The top-level array fills Items. The null element is dropped, so two elements remain, and
    // "ID"/"NAME" match in any case.
    rows.setAsJson(R"([{"id": 1, "name": "um"}, null, {"ID": 2, "NAME": "dois"}])");
    ASSERT_EQ(rows.Items().Count(), 2);
    EXPECT_EQ(rows.Items()[0].FName, "um");
    EXPECT_EQ(rows.Items()[1].FId, 2);

    TNoItems none;
    none.FName = "keep";
    EXPECT_NO_THROW(none.setAsJson(R"([{"name": "x"}])"));
    EXPECT_EQ(none.FName, "keep");

    // An order document reads its list under the marketplace's name, not from a top-level array.
    TOrder order;
    order.setAsJson(R"([{"id": 1}])");
    EXPECT_EQ(order.Items().Count(), 0);
}

TEST(JsonDtoDates, ReadAndWrite) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Zoned inputs are shifted to UTC and written with Z and exactly three fraction digits. For
    // example, 23:30-03 becomes 02:30Z on the next day, and .1239999 is cut to .123. Zoneless
    // inputs keep their reading and are written without a zone, with missing parts filled by
    // zeros.
    const Case cases[] = {
        {"", ""},
        {"2024-03-05T14:07:09.123Z", "2024-03-05T14:07:09.123Z"},
        {"2024-03-05T11:07:09.123-03:00", "2024-03-05T14:07:09.123Z"},
        {"2024-03-05T17:07:09.123+0300", "2024-03-05T14:07:09.123Z"},
        {"2024-03-05T23:30:00-03", "2024-03-06T02:30:00.000Z"},
        {"2024-03-05T14:07:09.1239999Z", "2024-03-05T14:07:09.123Z"},
        {"2024-03-05T14:07:09.5z", "2024-03-05T14:07:09.500Z"},
        // without zone: a wall-clock value, kept as it is and written without a zone
        {"2024-03-05T14:07:09", "2024-03-05T14:07:09.000"},
        {"2024-03-05 14:07:09.250", "2024-03-05T14:07:09.250"},
        {"2024-03-05T14:07", "2024-03-05T14:07:00.000"},
        {"2024-03-05", "2024-03-05T00:00:00.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        TRow r;
        vtq::json::fromJson(r, QStringLiteral(R"({"DTPROCESSAMENTO": "%1"})").arg(QString::fromUtf8(c.in)));
        EXPECT_EQ(vtq::json::toJsonValue(r)["DTPROCESSAMENTO"], c.out);
    }
    // Each bad date (month 13, 30 February, hour 25, offset +25:00, or another format) skips only
    // that member. Its name and a reason go to SkippedMembers.
    for (const char* bad : {"2024-13-01", "2024-02-30T00:00:00Z", "2024-03-05T25:00:00", "2024-03-05T10:00:00+25:00",
                            "05/03/2024", "2024-03-05T10:00:00 UTC", "agora"}) {
        SCOPED_TRACE(bad);
        TRow r;
        // Seeded with 1 so that reading CODFILA as 2 shows the rest of the object was still read.
        r.FCodfila = 1;
        const vtq::json::SkippedMembers skipped = vtq::json::fromJson(
            r, QStringLiteral(R"({"CODFILA": 2, "DTPROCESSAMENTO": "%1"})").arg(QString::fromUtf8(bad)));
        EXPECT_EQ(r.FCodfila, 2);
        EXPECT_FALSE(r.FDtprocessamento.isValid());
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].member, "DTPROCESSAMENTO");
        EXPECT_TRUE(skipped[0].reason.startsWith("expected an ISO 8601 date")) << skipped[0].reason.toStdString();
    }

    TRow r;
    EXPECT_EQ(vtq::json::toJsonValue(r)["DTPROCESSAMENTO"], "");   // the zero date
    // A local time is written with no zone and no shift.
    r.FDtprocessamento = QDateTime(QDate(2024, 7, 1), QTime(8, 9, 10, 11), Qt::LocalTime);
    EXPECT_EQ(vtq::json::toJsonValue(r)["DTPROCESSAMENTO"], "2024-07-01T08:09:10.011");
    r.FDtprocessamento = vtq::vcl::wallClock(QDate(2024, 7, 1), QTime(8, 9, 10, 11));
    EXPECT_EQ(vtq::json::toJsonValue(r)["DTPROCESSAMENTO"], "2024-07-01T08:09:10.011");
    // An offset of -3 h moves 08:09:10 to 11:09:10Z.
    r.FDtprocessamento = QDateTime(QDate(2024, 7, 1), QTime(8, 9, 10, 11), Qt::OffsetFromUTC, -3 * 3600);
    EXPECT_EQ(vtq::json::toJsonValue(r)["DTPROCESSAMENTO"], "2024-07-01T11:09:10.011Z");

    // A wall-clock value read back from its written form is the same reading.
    const QDateTime agora = QDateTime::currentDateTime();
    TRow a, b;
    a.FDtprocessamento = agora;
    vtq::json::fromJson(b, vtq::json::toJson(a));
    EXPECT_EQ(b.FDtprocessamento, vtq::vcl::wallClock(agora.date(), agora.time()));
    EXPECT_EQ(b.FDtprocessamento.timeSpec(), Qt::UTC) << "a reading, which no zone shifts";
}

// A reading the local clock skips (the hour a daylight-saving change jumps over) is a value like
// any other: read and written as it is, whatever the local zone, and so is one it shows twice.
TEST(JsonDtoDates, ReadingsInAClockChangeKeepTheirForm) {
    struct Case {
        const char* zone;
        const char* text;
    };
    // Each text lies in a daylight-saving gap or an overlap of its zone, yet reads and writes back
    // unchanged.
    const Case cases[] = {
        {"America/Sao_Paulo", "2018-11-04T00:30:00.000"},   // 00:00 became 01:00 there
        {"Europe/Berlin", "2026-03-29T02:30:00.000"},       // 02:00 became 03:00
        {"Europe/Berlin", "2026-10-25T02:30:00.000"},       // 03:00 went back to 02:00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        // The process time zone is set to c.zone for this iteration only.
        const vtq::test::ScopedTimeZone zona(c.zone);
        TRow r;
        vtq::json::fromJson(r, QStringLiteral(R"({"DTPROCESSAMENTO": "%1"})").arg(QString::fromLatin1(c.text)));
        EXPECT_EQ(r.FDtprocessamento.toString("yyyy-MM-ddTHH:mm:ss.zzz"), QString::fromLatin1(c.text));
        EXPECT_EQ(vtq::json::toJsonValue(r)["DTPROCESSAMENTO"], c.text);
        // As a caller builds it from its parts (a local time, which Qt calls invalid in the gap).
        r.FDtprocessamento = QDateTime(r.FDtprocessamento.date(), r.FDtprocessamento.time());
        EXPECT_EQ(vtq::json::toJsonValue(r)["DTPROCESSAMENTO"], c.text);
    }
}

TEST(JsonDtoWriting, DeclarationOrderCompact) {
    TDoc d;
    d.FId = 123456789012345LL;
    d.FMessage = QString::fromUtf8("Açaí \"especial\" \\ barra");
    d.FCount = -2;
    d.FValor = 10.25;
    d.FAtivo = true;
    d.FDtinclusao = vtq::vcl::wallClock(QDate(2024, 1, 31), QTime(23, 59, 58, 7));
    d.FSecret = "not written";
    d.FSub.FId = 3;
    d.FSub.FName = "sub";
    d.Items().Add().FName = "um";
    d.Items().Add().FId = 2;
    // Members are written in mapping order, compactly. Quotes and backslashes are escaped and
    // accented letters are left as they are. "secret" is left out, and the list appears under
    // "items".
    EXPECT_EQ(d.ToString().toStdString(),
              R"({"NUMPEDRCA":123456789012345,"message":"Açaí \"especial\" \\ barra","count":-2,"VALOR":10.25,)"
              R"("ativo":true,"DTINCLUSAO":"2024-01-31T23:59:58.007","sub":{"id":3,"name":"sub"},)"
              R"("items":[{"id":0,"name":"um"},{"id":2,"name":""}]})");

    TOrder o;
    // "status" matches the STATUS member as a field-style name. The two items are read, yet the
    // written text holds only STATUS.
    o.setAsJson(R"({"status": "PAID", "items": [{"id": 1}, {"id": 2}]})");
    EXPECT_EQ(o.Items().Count(), 2);
    EXPECT_EQ(o.ToString(), R"({"STATUS":"PAID"})");

    // Written text reads back to the same document.
    TDoc back;
    back.setAsJson(d.ToString());
    EXPECT_EQ(back.FMessage, d.FMessage);
    EXPECT_EQ(back.FDtinclusao, d.FDtinclusao);
    EXPECT_EQ(back.Items().Count(), 0);   // "items" is the list half: loading never fills it

    TRow row;
    row.FCodfila = 7;
    row.FJsonpost = R"({"name":"Marca"})";
    // The stored JSON text is escaped as a string, and the zero date is written as "".
    EXPECT_EQ(vtq::json::toJson(row), R"({"CODFILA":7,"JSONPOST":"{\"name\":\"Marca\"}","DTPROCESSAMENTO":""})");
}

TEST(JsonDtoLists, NestedOwnershipAndOneLoad) {
    {
        TNode root;
        // A count of 5 means the root plus the four elements with ids 2, 3, 4 and 5 at every
        // depth.
        root.setAsJson(R"({"id": 1, "children": [{"id": 2, "children": [{"id": 3}]}, {"id": 4}, {"id": 5}]})");
        EXPECT_EQ(TNode::live, 5);   // root and four elements, none of them read yet
    }
    // Leaving the scope frees the root and with it every element.
    EXPECT_EQ(TNode::live, 0);

    TNode root;
    root.setAsJson(R"({"children": [{"id": 2, "children": [{"id": 3}]}]})");
    ASSERT_EQ(root.Children().Count(), 1);
    EXPECT_EQ(root.Children()[0].Children()[0].FId, 3);
    // An unset id is written as 0, and an empty list as [].
    EXPECT_EQ(root.ToString(), R"({"children":[{"children":[{"children":[],"id":3}],"id":2}],"id":0})");
    // Indexing past the end throws std::out_of_range.
    EXPECT_THROW(root.Children()[1], std::out_of_range);

    // A list already used keeps the first answer; one not used yet takes the last.
    root.setAsJson(R"({"children": [{"id": 8}, {"id": 9}]})");
    EXPECT_EQ(root.Children().Count(), 1);
    EXPECT_EQ(TNode::live, 3);
    TNode fresh;
    // Nothing has called Children() here yet, so the second load replaces the first and yields ids
    // 9 and 10.
    fresh.setAsJson(R"({"children": [{"id": 8}]})");
    fresh.setAsJson(R"({"children": [{"id": 9}, {"id": 10}]})");
    ASSERT_EQ(fresh.Children().Count(), 2);
    EXPECT_EQ(fresh.Children()[0].FId, 9);

    // Nesting beyond any real document is skipped, not followed down the stack.
    QString deep = R"({"id": 1, "children":[)";
    // 5000 nested levels inside the outer one.
    for (int i = 0; i < 5000; ++i) deep += R"({"children":[)";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    deep += "]}";
    TNode n;
    EXPECT_NO_THROW(n.setAsJson(deep));
    EXPECT_EQ(n.FId, 1);
    // The over-deep branch is recorded as one skipped member, with a path from the root, while
    // "id" is still read. PrettyPrintJSON returns "" for the same text.
    ASSERT_EQ(n.Skipped().size(), 1u);
    EXPECT_TRUE(n.Skipped()[0].reason.startsWith("nested deeper than")) << n.Skipped()[0].reason.toStdString();
    EXPECT_TRUE(n.Skipped()[0].member.startsWith("children[0].children[0].children[0]"));
    EXPECT_EQ(TJsonDTO::PrettyPrintJSON(deep), "");
}

TEST(JsonDtoPrettyPrint, Layout) {
    // Two-space indentation, no space after the colon, an empty object split over two lines, and a
    // final newline.
    EXPECT_EQ(TJsonDTO::PrettyPrintJSON(R"({"a":1,"b":[true,{"c":"d"}],"e":{}})"),
              "{\n"
              "  \"a\":1,\n"
              "  \"b\":[\n"
              "    true,\n"
              "    {\n"
              "      \"c\":\"d\"\n"
              "    }\n"
              "  ],\n"
              "  \"e\":{\n"
              "  }\n"
              "}\n");
    // Invalid text gives an empty string.
    EXPECT_EQ(TJsonDTO::PrettyPrintJSON("{oops"), "");
}

}  // namespace
