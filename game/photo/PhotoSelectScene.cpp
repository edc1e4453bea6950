/*
 * Shows both faces and turns button ids into either a scene change or a yes/no question. For a
 * scene change, Clicked records the button and names the next scene, CloseStart fades out, and
 * CloseEnd reads the recorded button to finish. For a question, Ask disables the buttons and opens
 * a dialog; ClickedButton starts its closing, and Closed carries out the answer and enables the
 * buttons again.
 */
#include "game/photo/PhotoSelectScene.h"

#include "engine/scene/TypeBuilder.h"
#include "game/frame/GlobalScript.h"
#include "game/photo/PhotoData.h"
#include "game/ui/DialogViewBase.h"
#include "game/ui/SOUND_NAME.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

namespace {
void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(SOUND_NAME::SE_SE_01);
}
// The image keeps the texture it was given, and PhotoData makes a new one for a new face, so this
// has to be called again after every change to a slot.
void Show(const Ref<RawImage>& image, PhotoData::PHOTO_TYPE type) {
    if (RawImage* raw = image.Get()) raw->m_texture = PhotoData::Instance()->getTexture(type);
}
}  // namespace

void PhotoSelectScene::OnStart() {
    SceneObjectBase::OnStart();
    // With BTN_BLANK, CloseEnd does nothing until a button that leaves the scene has been clicked.
    m_clickButton = BTN_BLANK;
    ShowFaces();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBGM(SOUND_NAME::BGM_BGM_PHOTOSETUP, SoundManager::BGM_FADE_SPEED_RATE_HIGH);
}

void PhotoSelectScene::ShowFaces() {
    Show(m_nomalFaceImage, PhotoData::NOMAL);
    Show(m_damageFaceImage, PhotoData::DAMAGE);
}

void PhotoSelectScene::EnableItems(bool b) {
    m_enableItems = b;
    for (const auto* button : {&m_backButtonObject, &m_nomalResetButtonObject, &m_nomalPhotoButtonObject,
                               &m_damageResetButtonObject, &m_damagePhotoButtonObject, &m_damageCopyButtonObject})
        if (Button* b2 = button->Get()) b2->SetEnabled(b);
}

void PhotoSelectScene::Ask(int dialogType) {
    PlayButtonSound();
    EnableItems(false);
    // A dialog that could not be made counts as answered no.
    DialogManager* dialogs = DialogManager::Instance();
    // Closed is what normally enables the buttons again. It will not be called for a dialog that
    // never opened, so that is done here.
    if (!dialogs || !dialogs->OpenDialog(dialogType, this)) EnableItems(true);
}

void PhotoSelectScene::Clicked(int bid) {
    switch (bid) {
        case BTN_BACK:
        case BTN_NOMAL_PHOTO:
        case BTN_DAMAGE_PHOTO:
            PlayButtonSound();
            // Recorded before CloseStart, because without a FadeManager CloseEnd runs inside that
            // call and already needs the button.
            m_clickButton = static_cast<BUTTON_ID>(bid);
            NextSceneLoad(bid == BTN_BACK ? "TitleScene" : "PhotoScene", false);
            CloseStart();
            break;
        case BTN_NOMAL_RESET: Ask(DialogManager::PHOTO_SELECT_NOMAL_RESET); break;
        case BTN_DAMAGE_RESET: Ask(DialogManager::PHOTO_SELECT_DAMAGE_RESET); break;
        case BTN_DAMAGE_COPY: Ask(DialogManager::PHOTO_SELECT_DAMAGE_COPY); break;
        default: break;
    }
}

// The buttons go off first so that no second click can change m_clickButton during the fade.
void PhotoSelectScene::CloseStart() {
    EnableItems(false);
    if (FadeManager* fade = FadeManager::Instance())
        fade->FadeStart(this, FadeManager::FADE_OUT, FadeManager::BLACK_OUT);
    else
        CloseEnd();
}

void PhotoSelectScene::FadeEnd(FadeManager::FADE_STATE fadeState) {
    // The fade-in started by CloseEnd reports to this object too. m_clickButton still holds
    // BTN_BACK then, so without this test its end would call NextScene again.
    if (fadeState == FadeManager::FADE_OUT) CloseEnd();
}

// For a photo button the chosen slot is put into GlobalScript before NextScene, as m_clickButton
// belongs to this scene alone. Only the way back to the title starts a fade-in here.
void PhotoSelectScene::CloseEnd() {
    if (m_clickButton == BTN_NOMAL_PHOTO || m_clickButton == BTN_DAMAGE_PHOTO) {
        if (GlobalScript* global = GlobalScript::Instance())
            global->m_selectPhotoType = m_clickButton == BTN_DAMAGE_PHOTO ? PhotoData::DAMAGE : PhotoData::NOMAL;
        // The photo scene fades itself in once its camera runs.
        NextScene();
    } else if (m_clickButton == BTN_BACK) {
        NextScene();
        if (FadeManager* fade = FadeManager::Instance()) fade->FadeStart(this, FadeManager::FADE_IN, FadeManager::BLACK_OUT);
    }
}

// The answer itself is not looked at: yes and no both just start the closing, and Closed later
// reads the choice from m_clicked.
void PhotoSelectScene::ClickedButton(DialogViewBase* dialog, DialogManager::DIALOG_CLICKED) {
    if (!dialog) return;
    const int type = dialog->m_dialogType;
    if (type == DialogManager::PHOTO_SELECT_NOMAL_RESET || type == DialogManager::PHOTO_SELECT_DAMAGE_RESET ||
        type == DialogManager::PHOTO_SELECT_DAMAGE_COPY)
        dialog->StartClose(true);
}

// Runs the reset or copy only once the dialog has closed, and ignores dialogs of other types. Only
// the image whose slot was touched is refreshed; after a reset, getTexture returns the shipped
// face.
void PhotoSelectScene::Closed(DialogViewBase* dialog) {
    if (!dialog) return;
    const int type = dialog->m_dialogType;
    if (type != DialogManager::PHOTO_SELECT_NOMAL_RESET && type != DialogManager::PHOTO_SELECT_DAMAGE_RESET &&
        type != DialogManager::PHOTO_SELECT_DAMAGE_COPY)
        return;
    if (dialog->m_clicked == DialogManager::YES) {
        PhotoData* photos = PhotoData::Instance();
        if (type == DialogManager::PHOTO_SELECT_NOMAL_RESET) {
            photos->TextureDelete(PhotoData::NOMAL);
            Show(m_nomalFaceImage, PhotoData::NOMAL);
        } else if (type == DialogManager::PHOTO_SELECT_DAMAGE_RESET) {
            photos->TextureDelete(PhotoData::DAMAGE);
            Show(m_damageFaceImage, PhotoData::DAMAGE);
        } else {
            // If the normal slot is empty, nothing is copied, and the Show below puts the same
            // damage face back.
            photos->CopyTexture(PhotoData::DAMAGE, photos->getPhotoTextureData(PhotoData::NOMAL));
            Show(m_damageFaceImage, PhotoData::DAMAGE);
        }
        EnableItems(true);
    } else if (dialog->m_clicked == DialogManager::NO) {
        EnableItems(true);
    }
}

void PhotoSelectScene::Describe(TypeBuilder<PhotoSelectScene>& t) {
    t.Base<SceneObjectBase>();
    t.Field("m_nomalFaceImage", &PhotoSelectScene::m_nomalFaceImage);
    t.Field("m_damageFaceImage", &PhotoSelectScene::m_damageFaceImage);
    t.Field("m_backButtonObject", &PhotoSelectScene::m_backButtonObject);
    t.Field("m_nomalResetButtonObject", &PhotoSelectScene::m_nomalResetButtonObject);
    t.Field("m_nomalPhotoButtonObject", &PhotoSelectScene::m_nomalPhotoButtonObject);
    t.Field("m_damageResetButtonObject", &PhotoSelectScene::m_damageResetButtonObject);
    t.Field("m_damagePhotoButtonObject", &PhotoSelectScene::m_damagePhotoButtonObject);
    t.Field("m_damageCopyButtonObject", &PhotoSelectScene::m_damageCopyButtonObject);
}

}  // namespace game
