// The gallery's one form: every component of LumoVol1 on it. The three without a window of their own
// show their palette images, read from the package's resources.
#pragma once

#include <LumoDriveQuery.h>
#include <LumoFind.h>
#include <LumoFontListBox.h>
#include <LumoGauge.h>
#include <LumoLabelList.h>
#include <LumoMarquee.h>
#include <LumoStatus.h>

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

class TGalleryForm : public TForm {
  VCL_DECLARE_CLASS(TGalleryForm, TForm)
  explicit TGalleryForm(TComponent* owner);

  TLumoGauge* Gauge1 = nullptr;
  TLumoGauge* Gauge2 = nullptr;
  TLumoLabelList* LabelList1 = nullptr;
  TLumoFontListBox* FontListBox1 = nullptr;
  TLumoMarquee* Marquee1 = nullptr;
  TLumoStatus* Status1 = nullptr;
  TLumoFind* Find1 = nullptr;
  TLumoDriveQuery* DriveQuery1 = nullptr;
  TImage* imgStatus = nullptr;
  TImage* imgFind = nullptr;
  TImage* imgDriveQuery = nullptr;
  TLabel* lblStatus = nullptr;
  TLabel* lblFind = nullptr;
  TLabel* lblDriveQuery = nullptr;
  TLabel* lblDrives = nullptr;

  // What the three components without windows say about themselves.
  void FormCreate(TObject* sender);
};
