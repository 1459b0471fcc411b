#pragma once

#include "propertybrowser.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

// The value managers of the property browser: integers with range and step,
// strings with an optional pattern, enumerations, booleans, and variants
// (which also make group entries).

class CORVEXA_EXPORT QtIntPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtIntPropertyManager(QObject* parent = nullptr);
    ~QtIntPropertyManager() override;

    int value(const QtProperty* property) const;
    int minimum(const QtProperty* property) const;
    int maximum(const QtProperty* property) const;
    int singleStep(const QtProperty* property) const;

    QString valueText(const QtProperty* property) const override;

public slots:
    void setValue(QtProperty* property, int value);
    void setMinimum(QtProperty* property, int minimum);
    void setMaximum(QtProperty* property, int maximum);
    void setRange(QtProperty* property, int minimum, int maximum);
    void setSingleStep(QtProperty* property, int step);

signals:
    void valueChanged(QtProperty* property, int value);
    void rangeChanged(QtProperty* property, int minimum, int maximum);
    void singleStepChanged(QtProperty* property, int step);

protected:
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    struct Data
    {
        int value = 0;
        int minimum = -2147483647 - 1;
        int maximum = 2147483647;
        int step = 1;
    };
    void applyRange(QtProperty* property, int minimum, int maximum);
    QMap<const QtProperty*, Data> m_values;
};

class CORVEXA_EXPORT QtStringPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtStringPropertyManager(QObject* parent = nullptr);
    ~QtStringPropertyManager() override;

    QString value(const QtProperty* property) const;
    QRegularExpression regExp(const QtProperty* property) const;

    QString valueText(const QtProperty* property) const override;

public slots:
    // A value that the entry's pattern does not match whole is refused.
    virtual void setValue(QtProperty* property, const QString& value);
    void setRegExp(QtProperty* property, const QRegularExpression& expression);

signals:
    void valueChanged(QtProperty* property, const QString& value);
    void regExpChanged(QtProperty* property, const QRegularExpression& expression);

protected:
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    struct Data
    {
        QString value;
        QRegularExpression regExp;
    };
    QMap<const QtProperty*, Data> m_values;
};

class CORVEXA_EXPORT QtEnumPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtEnumPropertyManager(QObject* parent = nullptr);
    ~QtEnumPropertyManager() override;

    // The position of the chosen name; -1 when none is chosen.
    int value(const QtProperty* property) const;
    QStringList enumNames(const QtProperty* property) const;

    QString valueText(const QtProperty* property) const override;

public slots:
    void setValue(QtProperty* property, int value);
    // Keeps the chosen position while it stays inside the new names; else
    // the first name is chosen, or none when there are no names.
    void setEnumNames(QtProperty* property, const QStringList& names);

signals:
    void valueChanged(QtProperty* property, int value);
    void enumNamesChanged(QtProperty* property, const QStringList& names);

protected:
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    struct Data
    {
        int value = -1;
        QStringList names;
    };
    QMap<const QtProperty*, Data> m_values;
};

class CORVEXA_EXPORT QtBoolPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtBoolPropertyManager(QObject* parent = nullptr);
    ~QtBoolPropertyManager() override;

    bool value(const QtProperty* property) const;
    QString valueText(const QtProperty* property) const override;

public slots:
    void setValue(QtProperty* property, bool value);

signals:
    void valueChanged(QtProperty* property, bool value);

protected:
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    QMap<const QtProperty*, bool> m_values;
};

// Entries of any value type, named by type id; groupTypeId() gives group
// entries, which show no value of their own.
class CORVEXA_EXPORT QtVariantPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtVariantPropertyManager(QObject* parent = nullptr);
    ~QtVariantPropertyManager() override;

    static int groupTypeId();

    QtProperty* addProperty(int property_type, const QString& name = QString());
    int propertyType(const QtProperty* property) const;
    QVariant value(const QtProperty* property) const;
    QString valueText(const QtProperty* property) const override;

public slots:
    void setValue(QtProperty* property, const QVariant& value);

signals:
    void valueChanged(QtProperty* property, const QVariant& value);

protected:
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    struct Data
    {
        int type = 0;
        QVariant value;
    };
    QMap<const QtProperty*, Data> m_values;
    int m_pendingType = 0;
};
