/*
 * Implements the gallery form: its fields and its FormCreate handler are registered by name, and
 * FormCreate fills the three images from the package's resources and reports the drive count.
 */
#include "GalleryForm.h"

#include <LumoVol1.h>

#include <vcl/Resources.h>

VCL_IMPLEMENT_COMPONENT(TGalleryForm, TForm) {
  P.Field("Gauge1", &TGalleryForm::Gauge1);
  P.Field("Gauge2", &TGalleryForm::Gauge2);
  P.Field("LabelList1", &TGalleryForm::LabelList1);
  P.Field("FontListBox1", &TGalleryForm::FontListBox1);
  P.Field("Marquee1", &TGalleryForm::Marquee1);
  P.Field("Status1", &TGalleryForm::Status1);
  P.Field("Find1", &TGalleryForm::Find1);
  P.Field("DriveQuery1", &TGalleryForm::DriveQuery1);
  P.Field("imgStatus", &TGalleryForm::imgStatus);
  P.Field("imgFind", &TGalleryForm::imgFind);
  P.Field("imgDriveQuery", &TGalleryForm::imgDriveQuery);
  P.Field("lblStatus", &TGalleryForm::lblStatus);
  P.Field("lblFind", &TGalleryForm::lblFind);
  P.Field("lblDriveQuery", &TGalleryForm::lblDriveQuery);
  P.Field("lblDrives", &TGalleryForm::lblDrives);
  P.Method("FormCreate", &TGalleryForm::FormCreate);
}

TGalleryForm::TGalleryForm(TComponent* owner) : TForm(owner) {
  InitializeForm();
}

void TGalleryForm::FormCreate(TObject*) {
  // Bitmaps come from the module that holds LumoVol1's resources, which is found from that
  // package's instance.
  HINSTANCE resources = FindResourceHInstance(LumoVol1::HInstance());
  // Each image takes the bitmap named by its component's class name in upper case; when none
  // loads, the image keeps what it had.
  for (auto [image, component] :
       {std::pair<TImage*, TComponent*>{imgStatus, Status1}, {imgFind, Find1}, {imgDriveQuery, DriveQuery1}})
    if (auto bitmap = LoadBitmap(resources, UpperCase(component->ClassName())))
      image->Picture()->SetGraphic(bitmap.get());
  // The count shown below is only filled once this query has run.
  DriveQuery1->ReturnMatchingDrives();
  lblDrives->SetCaption("Fixed drives: " + IntToStr(DriveQuery1->MatchingDrives()->Count()));
}
