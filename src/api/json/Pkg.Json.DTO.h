#pragma once
// Base of every JSON document (queue rows, requests, answers, searches) and the table-driven mapper
// behind it. A class describes its members once, in declaration order, in a member table; loading
// and writing walk that table. See the rules at loadJson() and writeJson().
// A load stores every member whose value can be converted to the member's type and skips the
// others one by one, naming each in the load's list of skipped members; only text that does not
// parse (ignored) and a top-level scalar (refused) act on the document as a whole.

#include <QDateTime>
#include <QString>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vtq::json {

using Json = nlohmann::ordered_json;

// A text that cannot become the document at all (a bare scalar at the top level).
class EConversionError : public std::runtime_error {
public:
    explicit EConversionError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A member that a load left as it was because its value could not be converted to its type.
struct SkippedMember {
    QString member;   // where it is in the text: "resources", "skus[1].amount"
    QString reason;   // "expected an object, got an array"
    QString text() const { return member + QLatin1String(": ") + reason; }
};
using SkippedMembers = std::vector<SkippedMember>;

// Member attributes, written in the member table next to the member they describe.
struct JSONMarshalled {
    explicit constexpr JSONMarshalled(bool v) : value(v) {}
    bool value;
};
// Date member: the zero date (a null QDateTime) is written as "" and "" reads back as zero.
struct SuppressZeroAttribute {};

// Owning list of objects: freeing the list frees its elements. Indexing is checked.
template <class T>
class TObjectList {
    using Store = std::vector<std::unique_ptr<T>>;

    template <class V, class It>
    class Iter {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<V>;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;
        Iter() = default;
        explicit Iter(It it) : it_(it) {}
        V& operator*() const { return **it_; }
        V* operator->() const { return it_->get(); }
        Iter& operator++() { ++it_; return *this; }
        Iter operator++(int) { Iter t = *this; ++it_; return t; }
        Iter& operator--() { --it_; return *this; }
        Iter& operator+=(difference_type n) { it_ += n; return *this; }
        Iter operator+(difference_type n) const { return Iter(it_ + n); }
        difference_type operator-(const Iter& o) const { return it_ - o.it_; }
        bool operator==(const Iter& o) const { return it_ == o.it_; }
        bool operator!=(const Iter& o) const { return it_ != o.it_; }

    private:
        It it_{};
    };

public:
    using iterator = Iter<T, typename Store::iterator>;
    using const_iterator = Iter<const T, typename Store::const_iterator>;

    TObjectList() = default;
    TObjectList(TObjectList&&) noexcept = default;
    TObjectList& operator=(TObjectList&&) noexcept = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    qsizetype Count() const { return static_cast<qsizetype>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }

    T& operator[](qsizetype i) { return *items_.at(checked(i)); }
    const T& operator[](qsizetype i) const { return *items_.at(checked(i)); }
    // sem chamador: First, Last
    T& First() { return (*this)[0]; }
    T& Last() { return (*this)[Count() - 1]; }

    T& Add() { return Add(std::make_unique<T>()); }
    T& Add(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return *items_.back();
    }
    void Clear() { items_.clear(); }
    void Delete(qsizetype i) { items_.erase(items_.begin() + checked(i)); }

    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

private:
    std::size_t checked(qsizetype i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= items_.size())
            throw std::out_of_range("Argument out of range");
        return static_cast<std::size_t>(i);
    }

    Store items_;
};

struct ListAccess;

// A list member: what a load reads (the array half) and the owning list the code uses (the list
// half). The list is taken over from the loaded array at its first use; a later load into the same
// document leaves a list that was already used as it is (a document takes one answer).
template <class T>
class TListPair {
public:
    TObjectList<T>& list() {
        built_ = true;
        return items_;
    }
    const TObjectList<T>& list() const {
        built_ = true;
        return items_;
    }

private:
    friend struct ListAccess;
    void load(TObjectList<T>&& fresh) {
        if (!built_) items_ = std::move(fresh);   // otherwise the new elements are released here
    }

    mutable bool built_ = false;
    TObjectList<T> items_;
};

class ClassInfo;

template <class T>
concept Mapped = requires {
    { T::jsonClass() } -> std::same_as<const ClassInfo&>;
};

// Where a load is in the text, and the list of what it skipped.
struct Reading {
    SkippedMembers* skipped;
    std::string path;   // of the value being read: "skus[1].amount"
    int depth = 0;

    Reading member(const std::string& name) const;
    Reading element(std::size_t index) const;
    void skip(const char* expected, const Json& got) const;
    void skip(const QString& reason) const;
};

// One entry of a member table.
class MemberInfo {
public:
    enum class Kind { Value, Object, ArrayHalf, ListHalf };

    MemberInfo(Kind kind, QString fieldName, QString jsonName, bool marshalled)
        : kind(kind), fieldName(std::move(fieldName)), jsonName(std::move(jsonName)),
          marshalled(marshalled) {}
    virtual ~MemberInfo() = default;

    const Kind kind;
    const QString fieldName;   // "FIdCategory"
    const QString jsonName;    // "id_category"; empty for a list half, which has none
    const bool marshalled;     // false: read, never written

    QString writtenName() const;   // the JSON name, else the field name without F, first letter lower

    // Stores `v` (never null) converted to this member's type; a value that cannot be converted
    // leaves the member as it is and is recorded in `at`.
    virtual void read(void* obj, const Json& v, const Reading& at) const = 0;
    virtual Json write(const void* obj) const = 0;
};

// The member table of one class, in declaration order, with the two lookups of the reading rule.
class ClassInfo {
public:
    explicit ClassInfo(std::vector<std::unique_ptr<MemberInfo>> members);
    ClassInfo(ClassInfo&&) noexcept = default;

    const std::vector<std::unique_ptr<MemberInfo>>& members() const { return members_; }
    // The member a JSON member named `name` fills, or nullptr.
    const MemberInfo* target(const std::string& name) const;
    // The member a top-level JSON array fills (JSON name "Items"), or nullptr.
    const MemberInfo* itemsMember() const { return target_exact("Items"); }

private:
    const MemberInfo* target_exact(const std::string& name) const;

    std::vector<std::unique_ptr<MemberInfo>> members_;
    std::unordered_map<std::string, const MemberInfo*> byJsonName_;
    std::unordered_map<std::string, const MemberInfo*> byFieldName_;   // lower case, marshalled only
};

// ---- engine entry points (Pkg.Json.DTO.cpp) ----

// Fills `obj` from the JSON object `v`, member by member (`v` of another kind is recorded in `at`).
void readObject(const ClassInfo& ci, void* obj, const Json& v, const Reading& at);
Json writeObject(const ClassInfo& ci, const void* obj);
// Returns the members the load skipped; throws EConversionError for a top-level scalar.
SkippedMembers loadJson(const ClassInfo& ci, void* obj, const QString& text);
QString dumpCompact(const Json& v);

// A wall-clock reading (platform/vcl/WallClock.h) as ISO 8601 without a zone; a moment (a date
// with an offset or a zone) in UTC with the designator Z; the zero date as "".
QString writeDate(const QDateTime& v);
// ISO 8601 date text to a date: with a zone it is that moment; without one, the reading as
// written. Empty gives the zero date. Returns false when the text is no date.
bool readDate(const QString& text, QDateTime& out);

// ---- value kinds ----
// read() converts a JSON value (never null) into the member and returns false, leaving the member
// as it is, when no conversion exists; `expected` names the member's kind in the skip reason.

template <class M, class = void>
struct ValueTraits;   // no entry for a type the mapper does not handle

template <>
struct ValueTraits<QString> {
    static constexpr const char* expected = "a text";
    static bool read(QString& m, const Json& v);
    static Json write(const QString& m);
};
template <>
struct ValueTraits<qint32> {
    static constexpr const char* expected = "a 32-bit whole number";
    static bool read(qint32& m, const Json& v);
    static Json write(qint32 m) { return m; }
};
template <>
struct ValueTraits<qint64> {
    static constexpr const char* expected = "a 64-bit whole number";
    static bool read(qint64& m, const Json& v);
    static Json write(qint64 m) { return m; }
};
template <>
struct ValueTraits<double> {
    static constexpr const char* expected = "a number";
    static bool read(double& m, const Json& v);
    static Json write(double m) { return m; }
};
template <>
struct ValueTraits<bool> {
    static constexpr const char* expected = "true or false";
    static bool read(bool& m, const Json& v);
    static Json write(bool m) { return m; }
};
struct DateTraits {
    static constexpr const char* expected = "an ISO 8601 date";
    static bool read(QDateTime& m, const Json& v);
    static Json write(const QDateTime& m) { return writeDate(m).toStdString(); }
};

struct ListAccess {
    template <class T>
    static void load(TListPair<T>& pair, TObjectList<T>&& fresh) { pair.load(std::move(fresh)); }
};

template <class T, class M, class Traits>
class ValueMember final : public MemberInfo {
public:
    ValueMember(M T::*pm, QString f, QString j, bool marsh)
        : MemberInfo(Kind::Value, std::move(f), std::move(j), marsh), pm_(pm) {}
    void read(void* obj, const Json& v, const Reading& at) const override {
        if (!Traits::read(static_cast<T*>(obj)->*pm_, v)) at.skip(Traits::expected, v);
    }
    Json write(const void* obj) const override { return Traits::write(static_cast<const T*>(obj)->*pm_); }

private:
    M T::*pm_;
};

template <class T, Mapped S>
class ObjectMember final : public MemberInfo {
public:
    ObjectMember(S T::*pm, QString f, QString j, bool marsh)
        : MemberInfo(Kind::Object, std::move(f), std::move(j), marsh), pm_(pm) {}
    void read(void* obj, const Json& v, const Reading& at) const override {
        readObject(S::jsonClass(), static_cast<void*>(&(static_cast<T*>(obj)->*pm_)), v, at);
    }
    Json write(const void* obj) const override {
        return writeObject(S::jsonClass(), static_cast<const void*>(&(static_cast<const T*>(obj)->*pm_)));
    }

private:
    S T::*pm_;
};

// The elements of the JSON array `v`, each read into a new T; null elements are left out, and so
// are elements that are no object (recorded in `at`). False when `v` is no array.
template <Mapped E>
bool readElements(TObjectList<E>& out, const Json& v, const Reading& at) {
    if (!v.is_array()) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& el = v[i];
        if (el.is_null()) continue;
        const Reading here = at.element(i);
        if (!el.is_object()) {
            here.skip("an object", el);
            continue;
        }
        readObject(E::jsonClass(), static_cast<void*>(&out.Add()), el, here);
    }
    return true;
}

template <class T, Mapped E>
class ArrayHalfMember final : public MemberInfo {
public:
    ArrayHalfMember(TListPair<E> T::*pm, QString f, QString j)
        : MemberInfo(Kind::ArrayHalf, std::move(f), std::move(j), false), pm_(pm) {}
    void read(void* obj, const Json& v, const Reading& at) const override {
        TObjectList<E> fresh;
        if (readElements(fresh, v, at))
            ListAccess::load(static_cast<T*>(obj)->*pm_, std::move(fresh));
        else
            at.skip("an array", v);
    }
    Json write(const void*) const override { return Json(); }   // never written

private:
    TListPair<E> T::*pm_;
};

template <class T, Mapped E>
class ListHalfMember final : public MemberInfo {
public:
    ListHalfMember(TListPair<E> T::*pm, QString f, bool marsh)
        : MemberInfo(Kind::ListHalf, std::move(f), QString(), marsh), pm_(pm) {}
    // Loading never fills the list half directly.
    void read(void*, const Json&, const Reading&) const override {}
    Json write(const void* obj) const override {
        Json out = Json::array();
        for (const E& e : (static_cast<const T*>(obj)->*pm_).list())
            out.push_back(writeObject(E::jsonClass(), static_cast<const void*>(&e)));
        return out;
    }

private:
    TListPair<E> T::*pm_;
};

// Builds the member table of class T, one call per member in declaration order:
//   describe<T>().field(VTQ_F(FCode), "code").list(VTQ_F(FSkus), "skus").build()
template <class T>
class ClassBuilder {
public:
    template <class M, class... Attr>
    ClassBuilder& field(const char* fieldName, M T::*pm, const char* jsonName, Attr... attrs) {
        bool marsh = marshalled(attrs...);
        constexpr bool suppressZero = (std::is_same_v<Attr, SuppressZeroAttribute> || ...);
        if constexpr (std::is_same_v<M, QDateTime>) {
            static_assert(suppressZero, "date members carry SuppressZeroAttribute");
            add<ValueMember<T, M, DateTraits>>(pm, fieldName, jsonName, marsh);
        } else if constexpr (Mapped<M>) {
            add<ObjectMember<T, M>>(pm, fieldName, jsonName, marsh);
        } else {
            static_assert(!suppressZero, "SuppressZeroAttribute is for date members");
            add<ValueMember<T, M, ValueTraits<M>>>(pm, fieldName, jsonName, marsh);
        }
        return *this;
    }

    // A list pair: array half "F<Name>Array" read under `jsonName`, list half `fieldName` written
    // under its derived name unless JSONMarshalled(false) is given.
    template <Mapped E, class... Attr>
    ClassBuilder& list(const char* fieldName, TListPair<E> T::*pm, const char* jsonName, Attr... attrs) {
        QString f = QString::fromLatin1(fieldName);
        members_.push_back(std::make_unique<ArrayHalfMember<T, E>>(pm, f + QLatin1String("Array"),
                                                                   QString::fromUtf8(jsonName)));
        members_.push_back(std::make_unique<ListHalfMember<T, E>>(pm, f, marshalled(attrs...)));
        return *this;
    }

    ClassInfo build() { return ClassInfo(std::move(members_)); }

private:
    template <class... Attr>
    static bool marshalled(Attr... attrs) {
        bool m = true;
        ([&](auto a) {
            if constexpr (std::is_same_v<decltype(a), JSONMarshalled>) m = a.value;
        }(attrs), ...);
        return m;
    }
    template <class Member, class P>
    void add(P pm, const char* f, const char* j, bool marsh) {
        members_.push_back(std::make_unique<Member>(pm, QString::fromLatin1(f), QString::fromUtf8(j), marsh));
    }

    std::vector<std::unique_ptr<MemberInfo>> members_;
};

template <class T>
ClassBuilder<T> describe() { return ClassBuilder<T>(); }

// Any mapped class, JSON document or plain row object, to compact JSON and back.
template <Mapped T>
Json toJsonValue(const T& obj) { return writeObject(T::jsonClass(), static_cast<const void*>(&obj)); }
template <Mapped T>
QString toJson(const T& obj) { return dumpCompact(toJsonValue(obj)); }
template <Mapped T>
SkippedMembers fromJson(T& obj, const QString& text) {
    return loadJson(T::jsonClass(), static_cast<void*>(&obj), text);
}

// Base of every JSON document.
class TJsonDTO {
public:
    TJsonDTO() = default;
    virtual ~TJsonDTO() = default;
    TJsonDTO(const TJsonDTO&) = delete;
    TJsonDTO& operator=(const TJsonDTO&) = delete;

    // The whole document as compact JSON, members in declaration order.
    QString AsJson() const { return GetAsJson(); }
    // Loads the document: an object fills its members, a top-level array its "Items"; text that
    // does not parse, and null, change nothing; a bare scalar raises EConversionError. A member
    // whose value cannot be converted keeps its value and is listed in Skipped().
    void setAsJson(const QString& aValue) { SetAsJson(aValue); }
    // The members the last load left out, in text order; empty when it stored everything.
    const SkippedMembers& Skipped() const { return skipped_; }
    // sem chamador: ToString
    QString ToString() const { return AsJson(); }

    // Re-indented JSON text (two blanks per level); "" for text that does not parse.
    // sem chamador: PrettyPrintJSON
    static QString PrettyPrintJSON(const QString& aJson);

    virtual QString GetAsJson() const;
    virtual void SetAsJson(const QString& aValue);

protected:
    virtual const ClassInfo& jsonClassInfo() const = 0;
    virtual void* jsonObject() = 0;
    virtual const void* jsonObject() const = 0;

private:
    SkippedMembers skipped_;
};

}  // namespace vtq::json

using vtq::json::EConversionError;
using vtq::json::JSONMarshalled;
using vtq::json::SuppressZeroAttribute;
using vtq::json::TJsonDTO;
using vtq::json::TListPair;
using vtq::json::TObjectList;

// In a class body: declares the class's member table.
#define VTQ_JSON_CLASS \
public: \
    static const ::vtq::json::ClassInfo& jsonClass();

// In the body of a TJsonDTO descendant: declares its member table and ties the base to it.
#define VTQ_JSON_DTO \
public: \
    static const ::vtq::json::ClassInfo& jsonClass(); \
\
protected: \
    const ::vtq::json::ClassInfo& jsonClassInfo() const override { return jsonClass(); } \
    void* jsonObject() override { return this; } \
    const void* jsonObject() const override { return this; } \
\
public:

// Field name and member pointer of one member, for the member table.
#define VTQ_F(member) #member, &Self::member

// Defines Class::jsonClass(), the member table, from the builder calls that follow the class name:
//   VTQ_JSON_MAP(TResources, .field(VTQ_F(FIdCategory), "id_category"))
#define VTQ_JSON_MAP(Class, ...) \
    const ::vtq::json::ClassInfo& Class::jsonClass() { \
        using Self = Class; \
        using namespace ::vtq::json; \
        static const ClassInfo info = describe<Self>() __VA_ARGS__.build(); \
        return info; \
    }
