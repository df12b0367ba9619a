#pragma once

#include <QObject>
#include <QString>

// Every built-in text of the grid, its filter drop-down, the custom filter dialog and the filter
// builder. Each has an English default and can be replaced for the rest of the run; a text that
// nobody replaces stays English.
enum class GridText
{
    RecursiveLevels,
    DeleteRecordQuestion,
    DeleteSelectedRecordsQuestion,
    NoDataToDisplay,
    NewItemRowInfo,
    FilterIsEmpty,
    Customization,
    Columns,
    GroupByBoxHint,
    CustomizeFilter,
    ColumnsCustomizationHint,
    Bands,
    BandsCustomizationHint,
    Rows,
    MissingIntermediaryComponent,
    GridDoesNotExist,
    ComponentDoesNotExist,
    ImportError,
    ViewDoesNotExist,
    OperatorEqual,
    OperatorNotEqual,
    OperatorLess,
    OperatorLessEqual,
    OperatorGreater,
    OperatorGreaterEqual,
    OperatorLike,
    OperatorNotLike,
    OperatorBetween,
    OperatorNotBetween,
    OperatorIn,
    OperatorNotIn,
    OperatorYesterday,
    OperatorToday,
    OperatorTomorrow,
    OperatorLastWeek,
    OperatorLastMonth,
    OperatorLastYear,
    OperatorThisWeek,
    OperatorThisMonth,
    OperatorThisYear,
    OperatorNextWeek,
    OperatorNextMonth,
    OperatorNextYear,
    WordAnd,
    WordOr,
    WordNot,
    BlankValue,
    OperatorBlank,
    OperatorNonBlank,
    OperatorBeginsWith,
    OperatorNotBeginsWith,
    OperatorEndsWith,
    OperatorNotEndsWith,
    OperatorContains,
    OperatorNotContains,
    DropDownAll,
    DropDownCustom,
    DropDownBlanks,
    DropDownNonBlanks,
    BuilderGroupAnd,
    BuilderGroupOr,
    BuilderGroupNotAnd,
    BuilderGroupNotOr,
    FilterCaption,
    BuilderAddCondition,
    BuilderAddGroup,
    BuilderRemoveRow,
    BuilderClearAll,
    BuilderAddConditionHint,
    BuilderGroupHint,
    BuilderRoot,
    BuilderEmptyValue,
    CannotBuildFilter,
    CustomFilterCaption,
    InvalidValue,
    CustomFilterUse,
    CustomFilterSingleCharacter,
    CustomFilterAnyCharacters,
    CustomFilterAnd,
    CustomFilterOr,
    CustomFilterShowRowsWhere,
    FilterBuilderCaption,
    BuilderDefaultFileName,
    BuilderOpenHint,
    BuilderSaveHint,
    BuilderSaveAs,
    BuilderOpen,
    BuilderApply,
    ButtonOk,
    ButtonCancel,
    BuilderFileFilter,
    // Texts of the header menu and the filter box; English unless replaced.
    SortAscending,
    SortDescending,
    ClearSorting,
    BestFit,
    BestFitAllColumns,
    GroupByBoxMenu,
    FieldChooser,
    ClearFilter,
    FilterBuilderMenu,
    Count_
};

class GridTexts : public QObject
{
    Q_OBJECT
public:
    static QString text(GridText id);
    static QString englishText(GridText id);
    // Replaces one text for every grid from now on.
    static void setText(GridText id, const QString& text);
    // Back to the English defaults (tests start from a known table).
    static void resetToDefaults();
    static constexpr int count() { return int(GridText::Count_); }

    // Emits textsChanged() after every replacement, so that open grids refresh their captions.
    static GridTexts* notifier();

signals:
    void textsChanged();

private:
    GridTexts() = default;
};
