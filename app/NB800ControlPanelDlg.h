// The panel's one window. It owns the panel state, the bound device library, the drawing
// surface, the fonts, the sliders, the title window and the popup. Its member functions are
// implemented where their subject lives:
//   app/      construction, initialisation, closing                (DialogLifecycle.cpp)
//   device/   binding, the 50 ms poll, unit reads                  (Binding.cpp, Polling.cpp, ...)
//   model/    intensity update and trigger data store              (SettingsActions.cpp)
//   ui/       surface, primitives, fonts, click dispatch, widgets  (DrawingPrimitives.cpp, ...)
//   screens/  each page's drawing, hit table and actions           (MainPage.cpp, ...)
#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/MessageSeam.h"
#include "app/PanelEnvironment.h"
#include "device/DeviceLibrary.h"
#include "model/PanelState.h"
#include "model/SettingsStore.h"
#include "ui/PageRegistry.h"
#include "ui/Surface.h"

class CMainSliderCtrl;
class CTitle;
class CError;

enum class SwitchLook { Off, On };

class CNB800ControlPanelDlg : public QDialog, public PanelState {
    Q_OBJECT

public:
    explicit CNB800ControlPanelDlg(const PanelEnvironment& environment, QWidget* parent = nullptr);
    ~CNB800ControlPanelDlg() override;

    // ---- app/: lifecycle -------------------------------------------------------------
    bool OnInitDialog();  // dialog initialisation; run by the application before exec()
    MessageAnswer ShowMessage(const QString& text, const QString& caption,
                              MessageButtons buttons = MessageButtons::Ok,
                              MessageIcon icon = MessageIcon::None);
    void RequestClose();  // the close request of EXIT, a lost unit or a failure
    bool HasEnded() const { return m_ended; }  // the close handler has run; the dialog is over

    // ---- device/: binding and polling ---------------------------------------------------
    int BindDeviceLibrary();
    void OnTimer();
    void ReadUnit();
    void ApplyChanges();
    void LoadTriggerAndGroupingData();
    const DeviceLibrary& Library() const { return m_library; }

    // ---- model/: settings ---------------------------------------------------------------
    void IntensityChanged(int keepSlider, int column);
    void StoreTriggerData(int kind);

    // ---- ui/: drawing primitives, fonts, dispatch, widgets ------------------------------
    void DrawPageBackground();
    bool DrawSkinBitmap(uint16_t number, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
    bool DrawSkinText(uint16_t x, uint16_t y, const QString& text, QColor colour,
                      const QFont& font);
    bool CreateSkinFonts();
    void ReleaseSkinFonts();
    void RedrawPage();
    void OnLButtonDown(int x, int y);
    void OnLButtonUp();
    void OnSliderNotification(int index);  // message 0x8002 from a channel slider
    void CreateChannelSliders();
    void ShowChannelSliders(bool visible);
    void SetSliderPosition(int column, int position);
    void ShowTitleWindow();
    void HideTitleWindow();
    void ShowPopup(uint8_t kind);
    const Surface& WindowSurface() const { return m_surface; }
    // The pages RedrawPage and the click protocol dispatch to; tests install their own.
    void UsePageTable(PageTable pages) { m_pages = pages; }
    CMainSliderCtrl* ChannelSlider(int column) const;
    CTitle* TitleWindow() const { return m_titleWnd; }
    CError* ErrorPopup() const { return m_errorPopup.get(); }
    const QFont& SkinFont(int cellHeight) const;  // m_font16, m_font20 or m_font24

    // ---- screens/: pages -----------------------------------------------------------------
    void DrawMainPage();
    void DrawStatusBar();
    void DrawStatusIndicators();
    void DrawOnOffSwitch(uint16_t hitId, SwitchLook look);
    void RedrawChannelName(int column);
    void RedrawChannelIntensity(int column);  // the readout field and, if available, its text
    void HandleMainPageRelease();
    void ApplySliderIntensity(int column);
    void DrawAlarmTileStates();
    void DrawTriggerPageStatusPicture();
    // The pages' entry dialogs (name, number) run through this: exec(), or the runner that
    // tests install to script them.
    using EntryDialogRunner = std::function<int(QDialog& dialog)>;
    void UseEntryDialogRunner(EntryDialogRunner runner) { m_entryDialogRunner = std::move(runner); }
    int RunEntryDialog(QDialog& dialog);

private:
    // screens/: the main page's actions
    void EditChannelName(int column);
    void EnterChannelIntensity(int column);
    void StepChannelIntensity(int column, uint16_t intensity);
    void SwitchChannel(int column);
    void OpenPage(uint16_t page);
    void SendIntensities();
    void DrawChannelIntensityText(int column);
    EntryDialogRunner m_entryDialogRunner;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape must not close the panel behind the close handler

private:
    // app/: lifecycle steps
    void MinimiseBehindTitleWindow();
    void RestoreMainWindow();

    // device/: steps of the poll
    void Pause(int milliseconds);
    bool ScanForNewDevices();
    bool ConnectDevice(size_t slot, int32_t device);
    void FreeLostSlots();
    void PollSlots();
    void CountDownStartup();
    void ShowDeviceNotFound();

    PanelEnvironment m_environment;
    DeviceLibrary m_library;
    SettingsStore m_settings;
    Surface m_surface;
    QTimer m_pollTimer;
    bool m_inTimer = false;       // a pause inside the poll runs the event loop
    bool m_pausing = false;       // inside a pause of the poll
    bool m_closePending = false;  // a close request arrived during a pause
    bool m_ended = false;

    std::array<CMainSliderCtrl*, kColumnCount> m_channelSliders{};
    QString m_productVersion;
    CTitle* m_titleWnd = nullptr;
    std::unique_ptr<CError> m_errorPopup;
    QFont m_font16;
    QFont m_font20;
    QFont m_font24;
    int m_hFontMem = -1;  // application font id of the embedded face, -1 when none
    QIcon m_hIcon;        // the application icon, set on the window at initialisation
    PageTable m_pages = PanelPages();
};
