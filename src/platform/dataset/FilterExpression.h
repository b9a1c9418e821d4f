#pragma once
// Filter expressions of datasets, evaluated against a row's values (never turned into SQL):
//   comparisons  field = value, <>, <, >, <=, >=   (either side a field, text, number or NULL)
//   null tests   field IS NULL, field IS NOT NULL, field = NULL, field <> NULL
//   logic        AND, OR, NOT, parentheses; keywords without regard to case
//   values       'text' with '' for a quote, numbers with "." as decimal mark, TRUE, FALSE
//   fields       names without regard to case, or [any name] in brackets
// A comparison with a NULL side is false. Numbers compare as numbers (a text that reads as a number
// compares with a number as one), dates and times with texts in ISO or dd/MM/yyyy form; texts compare
// exactly, character by character.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace vtq::dataset {

class FilterExpression {
public:
    // Field names are resolved against `fieldNames` here. Throws DataSetError on a syntax error or an
    // unknown field.
    static FilterExpression parse(const QString& text, const QStringList& fieldNames);

    // `value(i)` gives the row's value of the field at index i of the names given to parse().
    bool matches(const std::function<QVariant(int)>& value) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
};

}  // namespace vtq::dataset
