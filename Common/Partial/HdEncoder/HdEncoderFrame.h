#pragma once
// The pages of the high-definition single-program encoders: the HD encoder (type 0x61,
// created by the main window itself) and the two-output HD encoder (type 0x77,
// registered). One form of three tabs and one code; what differs is the table of
// THdEncoderModel below. The video input decides which settings the operator may change
// and which audio ports are offered (ApplyVideoInputRules). Every exchange goes to the
// selected device's port; the audio gain, the IP time-to-live and, on the two-output
// encoder, the byte parameter and the two IP outputs travel apart from the record. The
// pages poll nothing; the operator reads the device with Get.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/HdEncoder/HdEncoderRecord.h"
#include "EncoderParts/EncoderEdits.h"
#include "EncoderParts/EncoderPanels.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TExtrScrollBar;
class TIPEdit;
class TRadioGroup;

// The radio button of the group's first item whose object is the code; none when no item
// has it.
QRadioButton* FindRadioButtonByObject(TRadioGroup* group, int code);

// What sets one HD encoder's page apart from its twin's.
struct THdEncoderModel {
    const THdEncoderLayout* Layout;
    // The two-output encoder: two IP outputs and the byte parameter of their own
    // messages, no IP destination, E1 outputs, original network ID, program number or
    // PSI/SI editor in the record or on the form.
    bool TwoIpOutputs;
    // Choosing an SDI or HDMI input also chooses that input's audio port (HD encoder).
    bool InputChoosesAudioPort;
    // The caption of the field-mode group for inputs that run at a field frequency, in
    // Chinese (the English one is "field frequency").
    const char* FieldFrequencyChinese;
};
extern const THdEncoderModel kHdEncoderModel;
extern const THdEncoderModel kD77Model;

class TfmHigh_definition_encoder : public TfmDev,
                                   public TEncoderTabs,
                                   public TVideoTabControls,
                                   public TAudioLists,
                                   public TStreamEdits {
    Q_OBJECT

public:
    explicit TfmHigh_definition_encoder(QWidget* owner = nullptr);

    // Tab captions, captions, the address edit(s), lists and radio groups with their
    // first item, sliders. The enabled state stays the form's until the first Get or
    // click.
    void InitFrame() override;
    // After the main window's factory reset: the device's values as they now stand.
    void FactorySetting() override;
    // The tabs show the images 10, 11 and 12 of the list.
    void SetImages(const TImageList* images) override;

    // Get: the side values, then the record. A record that does not come: "Operation
    // failed", nothing changes; a device that does not answer one of the side values at
    // all is not asked for the rest or the record. A side value answered wrongly
    // shows blank (the gain's edit, the time-to-live, an output's address and port) and
    // is not written back until read again or given by the operator.
    void btnGetClick();
    // Set: the controls applied onto copies of the record and the side values, the record,
    // then the side values. A text that cannot go into its field, or an address left empty
    // or half-typed, is shown and nothing is sent; a device that does not take a message
    // shows "Operation failed" once and the messages after it are not sent. The page holds
    // each value as written only once the device took its write. A side value left out for
    // want of its read is said once the Set went ("Read the device first.").
    void btnSetClick();
    void btnPsiEditorClick();
    void rgVideoInputModeClick();
    void rgResolutionClick();
    void cbAudioInputPortClick();

    // What a Set writes: the controls applied onto copies of the record and the side values
    // the page holds.
    struct Edited {
        HdEncoderParams params {};
        int32_t gain = 0;
        int ttl = 0;
        std::array<D77IpOutput, kD77IpOutputCount> outputs {};
        // An output not read that the operator filled in.
        std::array<bool, kD77IpOutputCount> typed {};
    };

    void RecordToControls();
    // False after a message. The record and the side values held are never changed here.
    bool ControlsToRecord(Edited* edited);
    void ApplyVideoInputRules();

    const THdEncoderModel& Model() const { return m_model; }

    QLabel* lblAudioInputPort;
    QComboBox* cbAudioInputPort;
    QLabel* lblAudio_gain;
    QWidget* pnlAudio_gain;

    QLabel* lblTrans_stream_id;
    QLineEdit* edtTrans_stream_id;
    // HD encoder: lblOrg_network_id / edtOrg_network_id; the two-output encoder has them
    // as lblorg_network_id / edtorg_network_id, and its program number, hidden and unused.
    QLabel* lblOrg_network_id;
    QLineEdit* edtOrg_network_id;
    QLabel* lblPrg_number;
    QLineEdit* edtPrg_number;
    QLabel* lblTTL;
    QSpinBox* CsedtTTL;
    QGroupBox* GroupBox1;
    QCheckBox* chkBroadcast;
    QLabel* lblOutput_stream;
    QWidget* pnlOutput_stream;

    // HD encoder only (null on the two-output encoder's page).
    QLabel* lblIp = nullptr;
    QWidget* pnlIp = nullptr;
    QLabel* lblPort = nullptr;
    QLineEdit* edtPort = nullptr;
    QCheckBox* chkOut_Enable = nullptr;
    // Never shown; the record has no field for it.
    QCheckBox* chkEnableInsertNIT = nullptr;
    QGroupBox* gbE1Out = nullptr;
    std::array<QCheckBox*, 4> chkChannelOut {};  // chkChannel1Out .. chkChannel4Out
    QPushButton* btnPsiEditor = nullptr;
    TIPEdit* ipEdit = nullptr;

    // Two-output encoder only (null on the HD encoder's page); index 0 is output 1.
    std::array<QLabel*, 2> lblIp_n {};
    std::array<QWidget*, 2> pnlIp_n {};
    std::array<QLabel*, 2> lblPort_n {};
    std::array<QLineEdit*, 2> edtPort_n {};
    std::array<QCheckBox*, 2> chkEnableOut_n {};
    std::array<TIPEdit*, 2> ipEdit_n {};
    // Captioned, and bound to no value.
    QCheckBox* chkNullPktFilter = nullptr;

    QWidget* Panel2;
    QPushButton* btnGet;
    QPushButton* btnSet;

    // Made by InitFrame (the picture sliders too).
    TExtrScrollBar* scbAudio_gain = nullptr;
    TExtrScrollBar* scbOutput_stream = nullptr;

protected:
    TfmHigh_definition_encoder(QWidget* owner, const THdEncoderModel& model);

private:
    // A value kept apart from the record: what the page holds, the device whose read gave
    // it (none when its last read failed), and what the page showed of it. Held for the
    // device shown: the page meeting another device forgets all three.
    template <typename T>
    class Side : public HeldForDevice {
    public:
        explicit Side(QObject* owner)
            : HeldForDevice(owner)
        {
        }
        T value {};
        T shown {};
        bool ReadFrom(const ShownDevice& device) const { return m_read && *m_read == device; }
        // A read of it ended: the value it gave, from `device`; or none (the value kept
        // stands for no device).
        void Take(bool read, const T& given, const ShownDevice& device)
        {
            if (!read) {
                m_read.reset();
                return;
            }
            value = given;
            m_read = device;
        }
        // Written by Set when read from the device, or when the operator changed what was
        // shown.
        bool Due(const T& now, const ShownDevice& device) const { return ReadFrom(device) || !(now == shown); }

    protected:
        void ForgetDevice() override
        {
            value = T {};
            shown = T {};
            m_read.reset();
        }

    private:
        std::optional<ShownDevice> m_read;
    };

    void BuildVideoTab();
    void BuildAudioTab();
    void BuildSystemTab();
    void SetVideoAdjustEnabled(bool enabled);
    void SetFieldModeCaptions(bool fieldFrequency);
    D77IpOutput OutputFromControls(int index, const D77IpOutput& kept, bool* ok);

    const THdEncoderModel& m_model;
    // Zero until the first successful Get; the bytes no control owns keep what it brought,
    // and go only to the device that gave them.
    DeviceRecord<HdEncoderParams> m_params { this };
    Side<int32_t> m_gain { this };
    // The gain's read failed and the operator has not given one: its edit shows blank.
    // Made with the slider.
    TSliderBlank* m_gainBlank = nullptr;
    Side<int> m_ttl { this };
    Side<uint8_t> m_byteParam { this };
    std::array<Side<D77IpOutput>, kD77IpOutputCount> m_outputs { Side<D77IpOutput>(this), Side<D77IpOutput>(this) };
    // The time-to-live edit's value while it shows no time-to-live.
    static constexpr int kTtlNotRead = -1;
};

// The two-output HD encoder's page: the HD encoder's form and code with its own table.
class TfmD77 : public TfmHigh_definition_encoder {
    Q_OBJECT

public:
    explicit TfmD77(QWidget* owner = nullptr);
};

// HdEncoderRegister.cpp: the factories; the two-output encoder registers under 0x77.
TfmDev* CreateHigh_definition_encoderFrame(QWidget* owner);
TfmDev* CreateD77Frame(QWidget* owner);
void RegisterD77Frame();
