#!/bin/sh
# Draws the program's pictures: the main window's top strip and the record editors' banners into
# resources/image as 24-bit BMP files, and the buttons' own pictures into src/ui/pictures as
# 32 x 32 PNG files (built into the program). Run by hand when a picture should change; the
# build uses the committed files and never runs this. Needs ImageMagick's `convert` and DejaVu
# fonts.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/resources/image"
mkdir -p "$out"
font=DejaVu-Sans-Bold
small=DejaVu-Sans

# The main window's strip: 12840 x 1320 twips at 15 twips a pixel.
convert -size 856x88 gradient:'#3a3a3a-#080808' \
    -fill '#5a7fa8' -draw 'rectangle 0,84 855,87' \
    -font "$font" -pointsize 30 -fill '#f0f0f0' -gravity west -annotate +24+0 'Kestrana' \
    -type TrueColor BMP3:"$out/banner_hitam.bmp"

# An editor's banner: 7095 x 1215 twips. $1 file, $2 the category's name, $3 the line below it,
# $4 and $5 the gradient's ends.
banner() {
    convert -size 81x473 gradient:"$4-$5" -rotate -90 \
        -fill '#ffffff30' -draw 'circle 440,10 520,10' -draw 'circle 400,80 440,80' \
        -font "$font" -pointsize 24 -fill white -gravity west -annotate +18-10 "$2" \
        -font "$small" -pointsize 12 -fill '#e8eef4' -gravity west -annotate +20+18 "$3" \
        -type TrueColor BMP3:"$out/$1"
}

banner BannerIdenditasPribadi_ID.bmp 'Identitas Pribadi' 'Data Baru' '#1f4e79' '#5b9bd5'
banner BannerIdenditasPribadi_EN.bmp 'Personal Biodata' 'New Data' '#1f4e79' '#5b9bd5'
banner BannerBukuAlamat_ID.bmp 'Buku Alamat' 'Data Baru' '#385723' '#8fbc5a'
banner BannerBukuAlamat_EN.bmp 'Address Book' 'New Data' '#385723' '#8fbc5a'
banner BannerUlangTahun_ID.bmp 'Ulang Tahun' 'Data Baru' '#843c0c' '#f4a460'
banner BannerUlangTahun_EN.bmp 'Birthday' 'New Data' '#843c0c' '#f4a460'
banner BannerRegistrasiSoftware_ID.bmp 'Serial Software' 'Data Baru' '#3f3f6f' '#8f8fcf'
banner BannerRegistrasiSoftware_EN.bmp 'Software Serial' 'New Data' '#3f3f6f' '#8f8fcf'
banner BannerJejaringSosialID.bmp 'Jejaring Sosial' 'Data Baru' '#0b5563' '#3fb6c8'
banner BannerJejaringSosialEN.bmp 'Social Network' 'New Data' '#0b5563' '#3fb6c8'
banner BannerForumInternet_ID.bmp 'Forum Internet' 'Data Baru' '#6b2c5f' '#c27bb4'
banner BannerForumInternet_EN.bmp 'Internet Forum' 'New Data' '#6b2c5f' '#c27bb4'

# The banner that the FTP and blog editors carry in both languages: 464 x 74, the product's name
# above the category's, on black.
fixed_banner() {
    convert -size 464x74 xc:black \
        -font "$font" -pointsize 28 -fill '#e8e8e8' -gravity northwest -annotate +16+6 'Kestrana' \
        -font "$small" -pointsize 14 -fill '#9fc3e6' -gravity northwest -annotate +18+46 "$2" \
        -type TrueColor BMP3:"$out/$1"
}

fixed_banner BannerFTP.bmp 'File Transfer Protocol'
fixed_banner BannerBloggingWebsite.bmp 'Blogging/Website'
# The agenda editor's own: the New command loads no banner for it.
fixed_banner BannerAgenda.bmp 'Agenda'
# The pictures the web-account editors carry from their design, shown when the opener loads no
# banner (the e-mail editor always, the others when the manage window opens them).
fixed_banner BannerElectronicMail.bmp 'Electronic Mail'
fixed_banner BannerJejaringSosial.bmp 'Social Network'
fixed_banner BannerForumInternet.bmp 'Internet Forum'

# A button's own picture, shown where the desktop's icon theme has none: 32 x 32 on a
# transparent ground. $1 the file's name, the rest ImageMagick's drawing. No date is written,
# so an unchanged picture gives the same file.
pictures="$root/src/ui/pictures"
mkdir -p "$pictures"
picture() {
    name="$1"
    shift
    convert -size 32x32 xc:none "$@" -strip -define png:exclude-chunks=date,time PNG32:"$pictures/$name.png"
}
ink='#2f4f6f'
picture identity -fill '#e3ecf7' -stroke "$ink" -strokewidth 1.5 -draw 'roundrectangle 2,6 29,26 3,3' \
    -fill '#3b6ea5' -stroke none -draw 'circle 10,13 10,9.5' -draw 'ellipse 10,23.5 6,5 180,360' \
    -stroke "$ink" -strokewidth 2 -draw 'line 18,12 26,12' -draw 'line 18,17 26,17' -draw 'line 18,22 24,22'
picture address-book -fill '#4f7f3f' -stroke '#2f4f25' -strokewidth 1.5 -draw 'roundrectangle 6,2 28,29 2,2' \
    -fill '#f4f4ec' -stroke none -draw 'rectangle 10,5 25,26' \
    -fill '#4f7f3f' -draw 'circle 17.5,12 17.5,9' -draw 'ellipse 17.5,21 5,4 180,360' \
    -fill '#c8c8c8' -stroke '#606060' -strokewidth 1 -draw 'roundrectangle 3,7 8,9 1,1' -draw 'roundrectangle 3,14 8,16 1,1' \
    -draw 'roundrectangle 3,21 8,23 1,1'
picture birthday -fill '#f7c6d9' -stroke '#a0406a' -strokewidth 1.5 -draw 'roundrectangle 4,16 27,29 2,2' \
    -fill '#ffffff' -stroke none -draw 'rectangle 5,16 26,19' \
    -fill '#a0406a' -draw 'circle 9,24 9,23' -draw 'circle 16,24 16,23' -draw 'circle 23,24 23,23' \
    -fill '#5b8fd5' -draw 'rectangle 14.5,7 17,15' \
    -fill '#ffb020' -draw 'ellipse 15.75,4.5 2,3 0,360'
picture agenda -fill '#ffffff' -stroke '#505050' -strokewidth 1.5 -draw 'roundrectangle 3,5 28,29 2,2' \
    -fill '#d04040' -stroke none -draw 'rectangle 4,6 27,11' \
    -fill '#505050' -draw 'rectangle 9,2 11,8' -draw 'rectangle 20,2 22,8' \
    -fill '#6a6a6a' -draw 'rectangle 7,15 10,17' -draw 'rectangle 14,15 17,17' -draw 'rectangle 21,15 24,17' \
    -draw 'rectangle 7,20 10,22' -draw 'rectangle 14,20 17,22' -fill '#d04040' -draw 'rectangle 21,20 24,22' \
    -fill '#6a6a6a' -draw 'rectangle 7,25 10,26' -draw 'rectangle 14,25 17,26'
picture serial-key -fill none -stroke '#b8860b' -strokewidth 4 -draw 'circle 10,16 10,10' \
    -draw 'line 16,16 29,16' -strokewidth 3 -draw 'line 24,16 24,22' -draw 'line 28,16 28,21'
picture social -fill '#6a9fd8' -stroke none -draw 'circle 8,11 8,7.5' -draw 'ellipse 8,22 5.5,5 180,360' \
    -fill '#4a8f5f' -draw 'circle 24,11 24,7.5' -draw 'ellipse 24,22 5.5,5 180,360' \
    -fill '#d8804a' -stroke '#ffffff' -strokewidth 1 -draw 'circle 16,14 16,9.5' -draw 'ellipse 16,28 7,6.5 180,360'
picture mail -fill '#fdf8e8' -stroke '#7a6a3a' -strokewidth 1.5 -draw 'roundrectangle 2,7 29,25 2,2' \
    -fill none -draw 'polyline 3,8 16,18 29,8' -draw 'line 3,24 12,15' -draw 'line 29,24 20,15'
picture forum -fill '#7fb2e5' -stroke '#2f5f8f' -strokewidth 1.5 -draw 'roundrectangle 2,3 21,16 4,4' \
    -draw 'polygon 6,15 6,21 11,15' \
    -fill '#f0c060' -stroke '#8f6a1f' -draw 'roundrectangle 11,13 29,25 4,4' -draw 'polygon 24,24 25,29 20,24' \
    -stroke none -draw 'rectangle 19,23 25,24.5'
picture ftp -fill '#e8b84a' -stroke '#8f6a1f' -strokewidth 1.5 -draw 'polygon 2,7 12,7 14,10 29,10 29,27 2,27' \
    -fill '#3a8a3a' -stroke none -draw 'polygon 11,24 11,17 8,17 13,12 18,17 15,17 15,24' \
    -fill '#3a5faf' -draw 'polygon 18,13 18,20 15,20 20,25 25,20 22,20 22,13'
picture blog -fill '#ffffff' -stroke '#505050' -strokewidth 1.5 -draw 'roundrectangle 2,3 29,28 2,2' \
    -fill '#3b6ea5' -stroke none -draw 'rectangle 3,4 28,9' \
    -fill '#ffffff' -draw 'circle 6,6.5 6,5.5' -draw 'circle 9.5,6.5 9.5,5.5' \
    -stroke '#7a7a7a' -strokewidth 2 -draw 'line 6,14 25,14' -draw 'line 6,19 25,19' -draw 'line 6,24 18,24'
picture edit -fill '#f0c040' -stroke '#7a5a10' -strokewidth 1.2 -draw 'polygon 8,28 4,24 22,6 26,10' \
    -fill '#e89090' -draw 'polygon 22,6 24,4 28,8 26,10' \
    -fill '#f4dcb0' -draw 'polygon 4,24 8,28 3,29' \
    -fill '#303030' -stroke none -draw 'polygon 3,29 3.5,27 5,28.5'
picture delete -fill '#b0b8c0' -stroke '#4a5058' -strokewidth 1.5 -draw 'polygon 7,9 25,9 23,29 9,29' \
    -draw 'roundrectangle 4,5 28,8 1,1' -draw 'rectangle 12,2 20,5' \
    -strokewidth 1.5 -draw 'line 12.5,13 13,25' -draw 'line 16,13 16,25' -draw 'line 19.5,13 19,25'
picture sort -font "$font" -pointsize 12 -fill '#2f4f8f' -stroke none -annotate +2+13 'A' -annotate +2+29 'Z' \
    -stroke '#2f4f8f' -strokewidth 2.5 -draw 'line 22,4 22,24' \
    -stroke none -draw 'polygon 16,21 28,21 22,29'
picture filter -fill '#5f9fdf' -stroke '#2f5f8f' -strokewidth 1.5 -draw 'polygon 3,4 29,4 19,16 19,27 13,30 13,16'
picture find -fill '#d8ecff' -stroke '#405060' -strokewidth 3 -draw 'circle 13,13 13,5' \
    -stroke '#6a4a2a' -strokewidth 5 -draw 'line 19,19 28,28'
picture help -fill '#3b76c4' -stroke '#1f4f8f' -strokewidth 1 -draw 'circle 16,16 16,2' \
    -font "$font" -pointsize 22 -fill white -stroke none -gravity center -annotate +0+1 '?'
picture close -fill '#ffffff' -stroke '#505050' -strokewidth 1.5 -draw 'roundrectangle 2,4 29,28 2,2' \
    -fill '#7a8aa0' -stroke none -draw 'rectangle 3,5 28,10' \
    -stroke '#d03030' -strokewidth 3.5 -draw 'line 10,14 22,25' -draw 'line 22,14 10,25'
picture ok -fill none -stroke '#2f9f3f' -strokewidth 5 -draw 'polyline 4,16 12,24 28,7'
picture cancel -fill '#d83b3b' -stroke '#8f1f1f' -strokewidth 1 -draw 'circle 16,16 16,2' \
    -stroke white -strokewidth 4 -draw 'line 10,10 22,22' -draw 'line 22,10 10,22'
picture save -fill '#3b5f9f' -stroke '#1f3f6f' -strokewidth 1.5 -draw 'polygon 3,3 25,3 29,7 29,29 3,29' \
    -fill '#ffffff' -stroke none -draw 'rectangle 7,4 24,13' \
    -fill '#1f3f6f' -draw 'rectangle 19,6 22,11' \
    -fill '#d8dfe8' -draw 'rectangle 7,18 25,28'
picture copy -fill '#ffffff' -stroke '#606060' -strokewidth 1.5 -draw 'rectangle 3,3 19,23' \
    -fill '#eef4fb' -stroke '#3b6ea5' -draw 'rectangle 12,9 28,29' \
    -stroke '#7a9ac0' -strokewidth 1.5 -draw 'line 15,15 25,15' -draw 'line 15,19 25,19' -draw 'line 15,23 22,23'
