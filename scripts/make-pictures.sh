#!/bin/sh
# Draws the program's pictures (the main window's top strip and the record editors' banners)
# into resources/image as 24-bit BMP files. Run by hand when a picture should change; the build
# uses the committed files and never runs this. Needs ImageMagick's `convert` and DejaVu fonts.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/resources/image"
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
# The pictures the web-account editors carry from their design, shown when the opener loads no
# banner (the e-mail editor always, the others when the manage window opens them).
fixed_banner BannerElectronicMail.bmp 'Electronic Mail'
fixed_banner BannerJejaringSosial.bmp 'Social Network'
fixed_banner BannerForumInternet.bmp 'Internet Forum'
