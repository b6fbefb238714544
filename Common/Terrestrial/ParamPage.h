#pragma once
// The shape of the pages that show one parameter record of a modulator or adapter: Get
// reads the record, the controls show it, Set sends it back whole. Each control is bound
// to its record field once (a list by its option table, a check box, a decimal, hexadecimal
// or address edit); showing the record and reading the controls back run over those
// bindings, so a page states only its fields, its captions and what it does beyond that.
//
// Rules every such page keeps:
// - Get goes to the page's own port or to the selected device's (TPageRules); a failed
//   read shows "Operation failed" once and changes neither record nor controls.
// - Set reads the controls into the record (a text that is no number, or a value its field
//   cannot hold, is shown and nothing is sent; the record stays as it was), then sends the
//   whole record to the selected device's port, so bytes no control owns go back as read.
//   Those bytes (reserved fields, shown-only values, codes no list knows, check bytes
//   other than 1) are the device's: the record goes only to the device it was read from
//   (or after a configuration file the operator loaded whole); otherwise nothing is sent
//   and the operator is told to read the device first. A write the device does not take
//   is shown once and never read back.
// - A code a list does not know is kept (the list shows no item) and goes back unchanged;
//   a check box rewrites its byte only when the operator changed it.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"
#include "z/scale.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;
class TIPEdit;

// An integer field of a page's record: where it is, its width and whether it is signed.
// The record is replaced by assignment, so the place stays valid for the page's life.
class TFieldRef {
public:
    template <typename T>
        requires std::is_integral_v<T>
    TFieldRef(T& field) : m_field(&field), m_size(int(sizeof(T))), m_signed(std::is_signed_v<T>) {}

    int64_t Get() const;
    // The low bytes of value.
    void Set(int64_t value) const;
    int64_t Min() const;
    int64_t Max() const;
    bool Fits(int64_t value) const { return value >= Min() && value <= Max(); }

private:
    void* m_field;
    int m_size;
    bool m_signed;
};

class TfmParamPage : public TfmDev {
    Q_OBJECT
    friend struct TDtmbControls;
    friend struct TDvbtControls;
    friend struct TSfnControls;

public:
    // Fills the bound lists (first item chosen) and installs the exit checks; pages set
    // their captions after it.
    void InitFrame() override;
    // After the main window's factory reset: the device's record as it now stands.
    void FactorySetting() override;
    // True when the device at that address reports the type this page serves.
    bool ProbeDevice(const char* ip, int port) override;

    // Get: on success the record is shown; then whatever the page does after every Get.
    void btnGetClick();
    // Set, and on pages that read back, a Get once the device took the record.
    void btnSetClick();

    QPushButton* btnGet;
    QPushButton* btnSet;

protected:
    struct TPageRules {
        int ProbeType;            // the device type ProbeDevice asks for
        bool GetFromSelectedPort; // else the page's own port
        bool ReadBackAfterSet;
    };
    TfmParamPage(QWidget* owner, const TPageRules& rules);

    // The exchanges of the page's record (TParamPageOf).
    virtual bool ReadRecord(const Peer& peer) = 0;
    virtual bool WriteRecord(const SelectedPeer& peer) = 0;
    // True when the record was read from the device the page shows (or loaded whole from a
    // file); otherwise the operator is told to read the device first.
    virtual bool RecordMayGo() = 0;
    // ControlsToRecord; on false the record is as it was before.
    virtual bool ReadControlsIntoRecord() = 0;

    // Over the bindings, in the order they were made.
    virtual void RecordToControls();
    // False after the operator was shown why (a text that is no number, a value the field
    // cannot hold).
    virtual bool ControlsToRecord();
    // Set without the read-back: false when nothing was sent (the record is not this
    // device's, a text did not convert: the operator was told) or the device did not take
    // the record (shown once).
    bool SendRecord();
    Peer GetPeer() const;

    // --- controls: made named, labelled and placed on the parameters panel -------------
    QLabel* NewLabel(const char* name, const QString& text = QString());
    // A list or edit beside its label (the label becomes its buddy); `after` (a unit, spin
    // buttons) follows the edit, `before` (a "0x") leads it.
    QComboBox* NewList(const char* name, QLabel* label);
    QLineEdit* NewEdit(const char* name, QLabel* label, QWidget* after = nullptr, QWidget* before = nullptr);
    QCheckBox* NewCheck(const char* name, const QString& text = QString());
    // Places a control the page made itself, beside its label (nullptr: none).
    void Place(QLabel* label, QWidget* control);
    // A group below the parameters with a list and the button that applies its choice
    // (the modulators' recommended modes): usable whatever the parameters' state.
    QGroupBox* NewChoiceGroup(const char* name, const char* listName, QComboBox** list, const char* buttonName,
                              QPushButton** button);
    // The controls made after it go into a new group box below the ones before.
    QGroupBox* NewGroup(const char* name, const QString& title = QString());
    QWidget* ParamsPanel() const { return m_panel; }
    QVBoxLayout* PageLayout() const { return m_pageLayout; }
    QHBoxLayout* ButtonRow() const { return m_buttons; }

    // --- bindings --------------------------------------------------------------------
    // A list that InitFrame fills from its table; no field (the page reads it itself).
    void AddOptions(QComboBox* list, std::span<const TNameValue> options);
    void BindList(QComboBox* list, std::span<const TNameValue> options, TFieldRef field);
    void BindCheck(QCheckBox* box, TFieldRef field);
    // A decimal edit: the field counts scale units per shown unit, shown in the
    // validators' text or with `decimals` fixed decimals; read back truncated.
    void BindNumber(QLineEdit* edit, TFieldRef field, TUnitScale scale = { 1 }, int decimals = -1);
    // Upper-case hexadecimal, at least `digits` digits; an empty edit is no number.
    void BindHex(QLineEdit* edit, TFieldRef field, int digits = 0);
    // Shown only; Set sends the field as read.
    void BindShown(QLineEdit* edit, TFieldRef field);
    // An address edit: the field holds the address it shows; an empty or half-typed
    // address is refused with the edit's own error (never sent as 0.0.0.0).
    void BindIp(TIPEdit* edit, TFieldRef field);
    // The exit check of a decimal edit (ClampFloatEdit).
    void ClampOnExit(QLineEdit* edit, double min, double max, double step);

    // Local configuration files: written whole through a temporary file (a failure leaves
    // the old file), read up to `limit` bytes. A file that cannot be written or read is
    // shown with the file system's words.
    bool WriteConfigFile(const QString& path, const QByteArray& bytes);
    bool ReadConfigFile(const QString& path, qint64 limit, QByteArray* bytes);

    // Pages of an MFN/SFN modulator: the network mode the running-state list stands for
    // (a code it does not know counts as MFN) decides which controls are in use. Applied
    // after every Get, read or not, and by ApplyNetworkMode on the operator's choice.
    void FollowNetworkMode(QComboBox* runningState, TFieldRef field, int sfnCode, std::vector<QWidget*> mfnOff,
                           std::vector<QWidget*> sfnOff, QComboBox* clock);
    // Every label, list, check box and edit of the parameters panel enabled, then the ones
    // the mode does not use disabled; in SFN the clock list shows its second item
    // ("Outer"), as the network then clocks the modulator.
    void ApplyNetworkMode();

private:
    enum class TBindKind { List, Check, Number, Hex, Shown, Ip };
    struct TBinding {
        TBindKind Kind;
        QWidget* Control;
        TFieldRef Field;
        TUnitScale Scale { 1 };
        int Digits = -1;   // Number: fixed decimals (-1: general text); Hex: least digits
    };
    struct TClamp {
        QLineEdit* Edit;
        double Min;
        double Max;
        double Step;
    };

    void ShowBinding(const TBinding& b) const;
    // The text an edit's binding shows for a value of its field.
    static QString EditText(const TBinding& b, int64_t value);
    void FitToField(const TBinding& b);
    bool ReadBinding(const TBinding& b);
    bool ReadNumber(const TBinding& b, const QString& text);
    bool Refuse(const QString& typed, double min, double max);

    struct TNetworkMode {
        QComboBox* RunningState;
        TFieldRef Field;
        int SfnCode;
        std::vector<QWidget*> MfnOff;
        std::vector<QWidget*> SfnOff;
        QComboBox* Clock;
    };

    TPageRules m_rules;
    std::optional<TNetworkMode> m_networkMode;
    QWidget* m_panel;
    QVBoxLayout* m_panelLayout;
    QGridLayout* m_grid;
    QVBoxLayout* m_pageLayout;
    QHBoxLayout* m_buttons;
    int m_cell = 0;
    std::vector<std::pair<QComboBox*, std::span<const TNameValue>>> m_lists;
    std::vector<TBinding> m_bindings;
    std::vector<TClamp> m_clamps;
};

// The exchanges of one record through its codec. The page keeps the record: zero until
// the first Get, replaced only by a whole record read, and knowing the device it came from.
template <typename Record, std::size_t N>
class TParamPageOf : public TfmParamPage {
protected:
    TParamPageOf(QWidget* owner, const TParamCodec<Record, N>& codec, const TPageRules& rules)
        : TfmParamPage(owner, rules), m_codec(codec)
    {
    }

    bool ReadRecord(const Peer& peer) override
    {
        return GetRecord(this, m_params, [peer, codec = m_codec](Record* record) {
            return ReadParams(peer, codec, record);
        });
    }
    bool WriteRecord(const SelectedPeer& peer) override
    {
        return SetRecord(this, m_params, [peer, codec = m_codec](const Record& record) {
            return WriteParams(peer, codec, record);
        });
    }
    bool RecordMayGo() override { return RequireRead(this, m_params); }
    bool ReadControlsIntoRecord() override
    {
        const Record before = m_params;
        if (ControlsToRecord())
            return true;
        m_params.TakeEdited(before);
        return false;
    }

    // Held for the page: when it shows another device (or the same one anew), the framework
    // forgets the fields and the read they came from, so a Set needs this device's read.
    DeviceRecord<Record> m_params { this };
    const TParamCodec<Record, N> m_codec;
};
